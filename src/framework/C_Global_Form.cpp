/*
 * Gives the base forms of both editions their common look and a column headed by the tool-bar
 * band, handing the created parts back through reference parameters. The constructor passes its
 * own fields, so toolbar() and bodyLayout() work once it returns.
 */
#include "framework/C_Global_Form.h"

#include "framework/language_follower.h"
#include "framework/lookup_form.h"

namespace tavro::framework {

void setupGlobalForm(ui::Form& form, const QString& name, QVBoxLayout*& body, ui::ToolbarBand*& band,
                     QWidget*& topMargin, QWidget*& toolBar, QFrame*& bevel)
{
    form.setObjectName(name);
    form.setCaption(QStringLiteral("<Inserir um Título>"));
    // Single border: a fixed dialog frame with a title bar.
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setSizeGripEnabled(false);
    // Edits a copy of the palette, so the window background takes the button colour and the other
    // roles stay as they were.
    QPalette p = form.palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    form.setPalette(p);
    // The screens were laid out for 8-point text.
    QFont f = form.font();
    f.setPointSize(8);
    form.setFont(f);
    band = bandedColumn(form, body);
    topMargin = band->topMargin();
    toolBar = band->toolBar();
    bevel = band->bevel();
}

TF_Global_Form::TF_Global_Form(QWidget* parent) : ui::Form(parent)
{
    setupGlobalForm(*this, QStringLiteral("F_Global_Form"), body_, Panel_ToolBar, Panel_TopToolBar, ToolBar1,
                    Bevel_Panel);
    followLanguage(this);
}

void TF_Global_Form::B_SairClick()
{
    close();
}

}  // namespace tavro::framework
