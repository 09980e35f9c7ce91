#pragma once
// Raw bytes to a CUPS queue: the queue gets them untouched
// (application/vnd.cups-raw), as a printer-language job.
#include <QByteArray>
#include <QString>

namespace tavro::textprinter {

// Sends data as one job titled title to queue (empty: the default
// destination) and returns the CUPS job id. The server is the one libcups
// finds (CUPS_SERVER, client.conf). Throws TextPrinterError naming the queue.
int sendRawToCups(const QByteArray& data, const QString& queue, const QString& title);

}  // namespace tavro::textprinter
