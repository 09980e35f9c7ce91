#include "framework/C_Global_Form.h"

#include "framework/language_follower.h"

namespace tavro::framework {

void setupGlobalForm(ui::Form& form)
{
    form.setCaption(QStringLiteral("<Inserir um Título>"));
    // Single border: a fixed dialog frame with a title bar.
    form.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form.setSizeGripEnabled(false);
    QPalette p = form.palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    form.setPalette(p);
    // The screens were laid out for 8-point text.
    QFont f = form.font();
    f.setPointSize(8);
    form.setFont(f);
}

TF_Global_Form::TF_Global_Form(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Global_Form"));
    setupGlobalForm(*this);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    Panel_ToolBar = new ui::ToolbarBand(this);
    Panel_TopToolBar = Panel_ToolBar->topMargin();
    ToolBar1 = Panel_ToolBar->toolBar();
    Bevel_Panel = Panel_ToolBar->bevel();
    body_->addWidget(Panel_ToolBar);
    followLanguage(this);
}

void TF_Global_Form::B_SairClick()
{
    close();
}

}  // namespace tavro::framework
