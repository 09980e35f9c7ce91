#include "plugin/invoice_query_launch.h"

#include <QEvent>
#include <QEventLoop>

#include "dbhelpers/query_helpers.h"
#include "platform/ui/dialog_service.h"

namespace tavro::plugin {

namespace {

constexpr qint64 kToleranceMs = 3LL * 60 * 60 * 1000;

// Ends a local event loop when the watched widget closes or hides.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Not QDialog::exec(), even for a dialog: a screen whose show fails hides
// itself before exec's loop starts, and that loop would then wait forever on
// a window nobody can see or close.
void showModally(QWidget& screen)
{
    QEventLoop loop;
    CloseWatcher watcher(loop);
    screen.installEventFilter(&watcher);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    if (screen.isVisible())
        loop.exec();
    screen.removeEventFilter(&watcher);
}

}  // namespace

bool clockAcceptable(const QDateTime& local, const QDateTime& server)
{
    const qint64 diff = server.msecsTo(local);
    return diff >= -kToleranceMs && diff <= kToleranceMs;
}

void openInvoiceQuery(bool modal, InvoiceQueryLaunch launch)
{
    std::unique_ptr<QWidget> screen = launch.createScreen();
    const QDateTime server = launch.serverClock ? launch.serverClock() : dbhelpers::DataHoraServidor();
    const QDateTime local = launch.localClock ? launch.localClock() : QDateTime::currentDateTime();
    if (!modal) {
        // From here the window owns itself: it is deleted when closed.
        QWidget* window = screen.release();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    if (!clockAcceptable(local, server)) {
        ui::DialogService::instance().message(QString::fromUtf8(kClockWarning), ui::MessageType::Warning,
                                              ui::Button::Ok);
        return;
    }
    showModally(*screen);
}

}  // namespace tavro::plugin
