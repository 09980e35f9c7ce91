#include "framework/C_Global_Form5.h"

#include "framework/C_Global_Form.h"
#include "framework/language_follower.h"

namespace tavro::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setupGlobalForm(*this);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    Panel_ToolBar = new ui::ToolbarBand(this);
    Panel_TopToolBar = Panel_ToolBar->topMargin();
    ToolBar1 = Panel_ToolBar->toolBar();
    Bevel_Panel = Panel_ToolBar->bevel();
    Panel_Separator_1 = Panel_ToolBar->addSpacerPanel(QStringLiteral("Panel_Separator_1"), 1);
    body_->addWidget(Panel_ToolBar);
    followLanguage(this);
}

}  // namespace tavro::framework
