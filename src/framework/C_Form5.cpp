/*
 * Builds the newer single form in the same steps as the classic one and borrows its window frame.
 * What differs is the base form and the edition passed to the Enter rule.
 */
#include "framework/C_Form5.h"

#include <QStyle>

#include "framework/C_Form.h"
#include "framework/enter_key.h"
#include "runtime/guard.h"

namespace tavro::framework {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    B_Sair = toolbar()->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), 65,
                                  QStringLiteral("Fechar a tela"), style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The lambda calls the virtual handler at click time, so a descendant's override runs without
    // a new connection.
    connect(B_Sair, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_SairClick(); }));

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), Qt::Key_Escape,
                                runtime::guarded([this](auto...) { Sair1Click(); }));
    setPopupMenu(this, PopupMenu3);
    // Comes last because it processes pending events: B_Sair and Sair1 must exist for any handler
    // that runs then.
    setupSingleFormFrame(*this);
}

void TF_Single_Form5::formKeyPress(QChar& key)
{
    applyEnterRule(*this, Edition::Five, key);
}

}  // namespace tavro::framework
