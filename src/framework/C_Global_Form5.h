#pragma once
// The newer edition of the base form: the same band, with the 1-pixel white
// panel Panel_Separator_1 at the start of the button row.
#include <QVBoxLayout>

#include "platform/ui/form.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/toolbar_band.h"

namespace tavro::framework {

class TF_Global_Form5 : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ui::ToolbarBand* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QWidget* Panel_Separator_1;

    ui::ToolbarBand* toolbar() const { return Panel_ToolBar; }
    QVBoxLayout* bodyLayout() const { return body_; }

private:
    QVBoxLayout* body_;
};

}  // namespace tavro::framework
