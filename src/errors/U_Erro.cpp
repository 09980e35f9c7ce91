/*
 * Shows an exception to the user in a frameless modal dialog that paints its own border. Translate
 * is the entry: it takes the raw message, then either runs the accounting path or passes the
 * worded text to showMessage, which fills the memo and blocks until the dialog is closed.
 * sMensagemTecnica keeps the raw message for technicalText, so it has to be set before
 * showMessage, because the copy command is used while the dialog is open.
 */
#include "errors/U_Erro.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/query.h"
#include "runtime/database_wording.h"
#include "runtime/exception_handler.h"
#include "runtime/guard.h"

namespace tavro::errors {

TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0, 0, 128);

// Runs the embedded statement "errors/" plus name on a query local to the call. A failure throws
// out to accountingPath and from there to Translate.
void execBlock(const QString& name)
{
    db::Query q;
    q.setSql(db::embeddedStatement(QStringLiteral("errors/") + name));
    q.execSql();
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setCaption(QStringLiteral("Mensagem"));
    // Without a system frame the window has no title bar; paintEvent draws the caption and border
    // at positions meant for this fixed size.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setAlignment(Qt::AlignCenter);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The band painted by paintEvent covers x 1 to 145, so the memo from 159 and the icon from 164
    // stand to its right.
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, kNavy);
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);

    SpeedButton1 = new ui::SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), this);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(false);
    connect(SpeedButton1, &QToolButton::clicked, this, runtime::guarded([this](auto...) { SpeedButton1Click(); }));

    PopupMenu1 = new ui::PopupMenu(QStringLiteral("PopupMenu1"), this);
    Copiarinformaestcnicas1 =
        PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"), QStringLiteral("Copiar informações técnicas"),
                            {}, runtime::guarded([this] { Copiarinformaestcnicas1Click(); }));
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), Qt::Key_Return,
                                  runtime::guarded([this] { SpeedButton1Click(); }));
    setPopupMenu(Memo1, PopupMenu1);
}

void TF_Erro::paintEvent(QPaintEvent* event)
{
    ui::Form::paintEvent(event);
    // The painted frame: a navy border and a pale band behind the icon.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The band is filled before the border is drawn, so that the navy line lies on top of it.
    painter.fillRect(QRect(1, 1, 145, height() - 2), QColor(232, 238, 248));
    painter.setPen(QPen(kNavy, 2));
    // A pen of width 2 reaches one pixel to each side of its line. At width 479 the right edge
    // runs at 478 and covers 477 to 479, so the border is not cut off.
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    painter.setFont(f);
    painter.setPen(kNavy);
    painter.drawText(QRect(10, 20, 130, 60), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Tavro"));
    painter.drawText(QRect(224, 22, 240, 40), Qt::AlignLeft | Qt::AlignVCenter, caption());
}

void TF_Erro::formShow()
{
    // Centred on the screen; the memo holds the focus so Enter closes.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Memo1->setFocus();
}

void TF_Erro::showMessage(const QString& shown)
{
    // The pairs are replaced first; the other way round, each "\r\n" would become two line breaks.
    // technicalText relies on '\n' when it splits the memo.
    QString text = shown;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo1->setPlainText(text);
    showModal();
}

void TF_Erro::Translate(const std::exception_ptr& error)
{
    const QString message = runtime::exceptionMessage(error);
    // Returns before sMensagemTecnica or the memo is touched, so the open dialog still copies the
    // error it shows.
    if (inModalLoop()) {
        // An error while the dialog is up: the plain message, never a second loop.
        runtime::showPlainMessage(error);
        return;
    }
    // The marker is looked for in the raw message, before databaseWording can replace the text
    // that carries it.
    if (message.contains(QStringLiteral("CTB_ONLINE"))) {
        try {
            accountingPath();
        } catch (...) {
            // The handler's own statements failed: the raw messages instead.
            sMensagemTecnica = message;
            showMessage(message + u'\n' + runtime::exceptionMessage(std::current_exception()));
        }
        return;
    }
    // Stored before the call below, which does not return until the dialog has closed.
    sMensagemTecnica = message;
    showMessage(runtime::databaseWording(message));
}

void TF_Erro::accountingPath()
{
    // The order is record, list, reset. If recording fails, the exception leaves at once and
    // neither the list nor the reset runs.
    execBlock(QStringLiteral("grava_inconsistencia"));
    std::exception_ptr failure;
    // Stays null when the constructor throws and turns null if the window is destroyed while it is
    // shown; the deleteLater further down depends on both.
    QPointer<TF_ProcessarContabilizacaoInconsistencia> form;
    try {
        form = new TF_ProcessarContabilizacaoInconsistencia;
        // The constructor has already opened the query through FormCreate, so it is closed before
        // being opened again.
        form->Q_Inconsistencia.close();
        form->Q_Inconsistencia.open();
        if (!form->Q_Inconsistencia.isEmpty())
            form->showModal();
    } catch (...) {
        // Held back so that the reset still runs after a failed listing, then rethrown. Should the
        // reset fail too, its own exception is the one that leaves.
        failure = std::current_exception();
    }
    if (form)
        form->deleteLater();
    execBlock(QStringLiteral("zera_inconsistencia"));
    if (failure)
        std::rethrow_exception(failure);
}

QString TF_Erro::technicalText() const
{
    static const QString crlf = QStringLiteral("\r\n");
    QString memo;
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty piece and so a stray line, hence the test. Each
    // memo line, the last one included, ends in "\r\n".
    if (!text.isEmpty())
        for (const QString& line : text.split(u'\n'))
            memo += line + crlf;
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + memo + crlf + crlf +
           QStringLiteral("****** Mensagem Técnica ******") + crlf + sMensagemTecnica + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QGuiApplication::clipboard()->setText(technicalText());
}

}  // namespace tavro::errors
