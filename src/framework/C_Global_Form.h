#pragma once
// The older base form: the white tool-bar band at the top and nothing else.
// Descendants put their buttons in toolbar() and their controls in
// bodyLayout() below the band, and replace the caption.
#include <QVBoxLayout>

#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"

namespace tavro::framework {

class TF_Global_Form : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* parent = nullptr);

    ui::ToolbarBand* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;

    ui::ToolbarBand* toolbar() const { return Panel_ToolBar; }
    // The form's column: the band, then whatever descendants add.
    QVBoxLayout* bodyLayout() const { return body_; }

    // Closes the form (descendants bind it to their exit button).
    virtual void B_SairClick();

private:
    QVBoxLayout* body_;
};

// What both editions share: the settings of the base form (caption, single
// border, centred, button-face colour).
// What both editions' global forms set up: name, caption, frame, colours and
// font, and the column under the band, whose parts fill the given fields.
void setupGlobalForm(ui::Form& form, const QString& name, QVBoxLayout*& body, ui::ToolbarBand*& band,
                     QWidget*& topMargin, QWidget*& toolBar, QFrame*& bevel);

}  // namespace tavro::framework
