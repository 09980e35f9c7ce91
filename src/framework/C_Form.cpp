/*
 * Turns the global form into a minimisable window that can be left by the exit button or by an Esc
 * menu item. The constructor adds both to what its base has already built and applies the frame
 * last; key presses go through the Enter rule of the classic edition.
 */
#include "framework/C_Form.h"

#include <QApplication>
#include <QStyle>

#include "framework/enter_key.h"
#include "runtime/guard.h"

namespace tavro::framework {

// Replaces the whole set of window flags, so the dialog frame given by setupGlobalForm is gone
// afterwards. It therefore has to run after the base constructor.
void setupSingleFormFrame(ui::Form& form)
{
    form.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
    form.setKeyPreview(true);
    // The form's creation lets pending window messages through once.
    QCoreApplication::processEvents();
}

TF_Single_Form::TF_Single_Form(QWidget* parent) : TF_Global_Form(parent)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    B_Sair =
        toolbar()->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), 80, QStringLiteral("Cerra la pantalla"),
                             style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this, runtime::guarded([this](auto...) { B_SairClick(); }));

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Salir"), Qt::Key_Escape,
                                runtime::guarded([this](auto...) { Sair1Click(); }));
    setPopupMenu(this, PopupMenu3);
    setupSingleFormFrame(*this);
}

void TF_Single_Form::B_SairClick()
{
    TF_Global_Form::B_SairClick();
}

void TF_Single_Form::formKeyPress(QChar& key)
{
    applyEnterRule(*this, Edition::Classic, key);
}

}  // namespace tavro::framework
