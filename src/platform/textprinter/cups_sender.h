#pragma once
// Jobs for CUPS queues. A queue is asked what it takes before anything is
// sent: a text printer (a raw queue, or a driver for a character printer)
// gets the printer bytes untouched (application/vnd.cups-raw), every other
// queue the PDF rendition.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavro::textprinter {

enum class CupsRendition { EscP, Pdf };

// What a queue says of itself; name is the queue the server resolved (the
// default destination's name when none was asked for).
struct CupsQueueInfo {
    QString name;
    QString makeAndModel;  // printer-make-and-model
    QStringList formats;   // document-format-supported
};

// The rendition a queue takes: ESC/P for a raw queue or a character
// printer's driver, or when the queue takes no PDF but raw bytes; PDF for
// every other queue that takes PDF. Throws TextPrinterError naming the queue
// when it takes neither.
CupsRendition renditionFor(const CupsQueueInfo& queue);

// Asks the server libcups finds (CUPS_SERVER, client.conf) about queue (empty:
// the default destination). Throws TextPrinterError naming the queue and
// giving CUPS's reason when the server does not know it.
CupsQueueInfo queryCupsQueue(const QString& queue);

// Sends data of the given rendition to the resolved queue as one job titled
// title, and returns the CUPS job id. A failure after the job was created
// cancels it, so a retry never prints twice. Throws TextPrinterError naming
// the queue and giving CUPS's reason.
int sendToCups(const QByteArray& data, CupsRendition rendition, const QString& queue, const QString& title,
               int copies = 1);

}  // namespace tavro::textprinter
