#pragma once
// How the query-screen export opens its screen: create it, read both clocks,
// and when modal refuse with a warning if the workstation clock is more than
// three hours off the server's (exactly three hours is accepted).
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>

namespace tavro::plugin {

inline constexpr const char* kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

// True when local lies within three hours of server, both ends included.
bool clockAcceptable(const QDateTime& local, const QDateTime& server);

struct InvoiceQueryLaunch {
    std::function<std::unique_ptr<QWidget>()> createScreen;
    std::function<QDateTime()> serverClock;  // DataHoraServidor by default
    std::function<QDateTime()> localClock;   // the workstation's by default
};

// Modal: shows the screen until it closes, unless the clock check refuses;
// the screen is destroyed either way. Modeless: shows it without the check and
// leaves it to close (and free) itself.
void openInvoiceQuery(bool modal, InvoiceQueryLaunch launch);

}  // namespace tavro::plugin
