/*
 * Sends a block of bytes to a print queue as a raw job, without asking which formats the queue
 * takes. The destination is resolved first, then a job is created, one document is opened in it,
 * the bytes are written and the document is closed. The job id ties these steps together, and
 * failures surface as TextPrinterError.
 */
#include "platform/textprinter/cupssender.h"

#include <cups/cups.h>

#include "platform/textprinter/textprintererror.h"

namespace tavro::textprinter {

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

[[noreturn]] void fail(const QString& queue, const QString& what)
{
    throw TextPrinterError(
        QStringLiteral("Printing to the CUPS queue \"%1\" failed: %2: %3").arg(queue, what, lastCupsError()));
}

}  // namespace

int sendRawToCups(const QByteArray& data, const QString& queue, const QString& title)
{
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : name.constData(), nullptr);
    if (!dest) {
        if (queue.isEmpty())
            throw TextPrinterError(QStringLiteral("No default CUPS queue is set (%1)").arg(lastCupsError()));
        throw TextPrinterError(QStringLiteral("CUPS queue \"%1\" does not exist (%2)").arg(queue, lastCupsError()));
    }
    // Copied before the destination is freed; the later calls use this resolved name, which
    // matters when the caller passed an empty queue.
    const QByteArray destName = dest->name;
    const QString shownName = QString::fromUtf8(destName);
    cupsFreeDests(1, dest);

    const QByteArray jobTitle = title.toUtf8();
    // No options are passed, so the job carries only its title. Zero is the library's failure
    // value, not a job id.
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, destName.constData(), jobTitle.constData(), 0, nullptr);
    if (jobId == 0)
        fail(shownName, QStringLiteral("cannot create the job"));
    // The raw format keeps the server from filtering the bytes, and the final 1 declares this the
    // job's only document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destName.constData(), jobId, jobTitle.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destName.constData(), jobId, 0);
        fail(shownName, QStringLiteral("cannot start the document"));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, destName.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destName.constData(), jobId, 0);
        fail(shownName, QStringLiteral("cannot send the data"));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destName.constData()) != IPP_STATUS_OK)
        fail(shownName, QStringLiteral("the server refused the document"));
    return jobId;
}

}  // namespace tavro::textprinter
