#pragma once
// The library's error dialog and exception handler. F_Erro is made at
// start-up; DBSync installs its Translate as the handler of every exception a
// library window raises:
//
// - a message carrying "CTB_ONLINE" (the host's online accounting refused an
//   operation): the inconsistencies are recorded, listed in
//   TF_ProcessarContabilizacaoInconsistencia when there are any, and reset;
//   the dialog itself stays hidden;
// - anything else: the database words the message (tavro.pkg_erro.mensagem_erro)
//   and the dialog shows the wording; "Copiar informações técnicas" copies the
//   wording and the raw message.
//
// A failure of the handler's own statements never escapes: the dialog then
// shows the raw message.
#include <QPlainTextEdit>
#include <exception>

#include "platform/ui/form.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

class QLabel;

namespace tavro::errors {

class TF_Erro : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QString sMensagemTecnica;
    QPlainTextEdit* Memo1;
    ui::SpeedButton* SpeedButton1;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Copiarinformaestcnicas1;
    ui::MenuItem* Fechar1;
    QLabel* Image2;

    // The exception handler: returns when the error has been shown.
    void Translate(const std::exception_ptr& error);
    void SpeedButton1Click() { setModalResult(ui::mrOk); }
    void Copiarinformaestcnicas1Click();

    // The clipboard text of the technical information, as copied.
    QString technicalText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void formShow() override;

private:
    void accountingPath();
    void showMessage(const QString& shown);
};

// The shared instance; null before start-up and after LibExit.
extern TF_Erro* F_Erro;

}  // namespace tavro::errors
