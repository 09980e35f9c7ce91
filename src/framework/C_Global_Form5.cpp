/*
 * Builds the newer base form through the shared setup, then adds the separator panel, which needs
 * the band that the setup creates.
 */
#include "framework/C_Global_Form5.h"

#include "framework/C_Global_Form.h"
#include "framework/language_follower.h"

namespace tavro::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : ui::Form(parent)
{
    setupGlobalForm(*this, QStringLiteral("F_Global_Form5"), body_, Panel_ToolBar, Panel_TopToolBar, ToolBar1,
                    Bevel_Panel);
    Panel_Separator_1 = Panel_ToolBar->addSpacerPanel(QStringLiteral("Panel_Separator_1"), 1);
    followLanguage(this);
}

}  // namespace tavro::framework
