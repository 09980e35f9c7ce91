/*
 * Asks the print server what a queue accepts, picks PDF or printer bytes from the answer, and
 * submits one job in that form. queryCupsQueue() fills a CupsQueueInfo, renditionFor() decides
 * from it, and sendToCups() creates the job, opens its document, writes the data and closes it.
 * The calls share the default CUPS connection and its last-error text, which a later CUPS call can
 * overwrite, so the reason for a failure is read before any cleanup request.
 */
#include "platform/textprinter/cups_sender.h"

#include <cups/cups.h>

#include <memory>

#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

namespace {

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// Reads the CUPS reason at the moment of the call, so it belongs right after the request that
// failed. The three-argument arg() fills the places in one pass: a "%1" inside a queue name is not
// replaced again.
[[noreturn]] void fail(const QString& queue, const QString& what)
{
    throw TextPrinterError(QStringLiteral("A fila de impressão \"%1\" %2: %3").arg(queue, what, lastCupsError()));
}

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

QByteArray printerUri(const QByteArray& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     queue.constData());
    return uri;
}

// Create-Job asked of the server itself, so a queue that is gone or refuses
// jobs answers with the server's own reason. 0 when refused.
int createJob(const QByteArray& queue, const QByteArray& title, int copies)
{
    // The request stays a raw pointer because cupsDoRequest() frees it; only the response is ours
    // to delete.
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    // A value of 3 adds copies=3 to the job; 1 or less adds no attribute.
    if (copies > 1)
        ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "copies", copies);
    const IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, ("/printers/" + queue).constData()));
    // IPP success codes run from 0 up to IPP_STATUS_OK_CONFLICTING, so an answer with ignored or
    // conflicting attributes still counts as a created job.
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        return 0;
    // An answer without a job-id is treated like a refusal, since nothing could be sent to or
    // cancelled for such a job.
    ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
    return id ? ippGetInteger(id, 0) : 0;
}

constexpr const char* kRawFormat = CUPS_FORMAT_RAW;
constexpr const char* kOctetStream = "application/octet-stream";

// Drivers of character printers: the printer's own language prints sharper
// and faster than a picture of the page, and is what the layouts are made for.
bool isCharacterPrinterModel(const QString& makeAndModel)
{
    static const char* const markers[] = {"Local Raw Printer", "ESC/P",      "Text-Only", "Text Only",
                                          "Dot Matrix",        "Dot-Matrix", "9-Pin",     "24-Pin"};
    // Matches anywhere in the model text and in any case: "Generic 24-pin printer" is caught by
    // "24-Pin". An empty model matches nothing.
    for (const char* marker : markers)
        if (makeAndModel.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

CupsRendition renditionFor(const CupsQueueInfo& queue)
{
    const bool takesRaw = queue.formats.contains(QLatin1String(kRawFormat), Qt::CaseInsensitive) ||
                          queue.formats.contains(QLatin1String(kOctetStream), Qt::CaseInsensitive);
    const bool takesPdf = queue.formats.contains(QLatin1String(CUPS_FORMAT_PDF), Qt::CaseInsensitive);
    // A queue taking both raw and PDF gets ESC/P with the model "Local Raw Printer", but PDF with
    // a model that has no marker. One that lists only application/octet-stream gets ESC/P whatever
    // its model.
    if (takesRaw && (isCharacterPrinterModel(queue.makeAndModel) || !takesPdf))
        return CupsRendition::EscP;
    if (takesPdf)
        return CupsRendition::Pdf;
    // Also reached when the server listed no formats at all; the list in the message is then
    // blank.
    throw TextPrinterError(QStringLiteral("A fila de impressão \"%1\" não aceita PDF nem os bytes da impressora "
                                          "(aceita: %2)")
                               .arg(queue.name, queue.formats.join(QStringLiteral(", "))));
}

CupsQueueInfo queryCupsQueue(const QString& queue)
{
    const QByteArray name = queue.toUtf8();
    // A null name makes libcups look up the default destination.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.isEmpty() ? nullptr : name.constData(), nullptr);
    if (!dest) {
        if (queue.isEmpty())
            throw TextPrinterError(
                QStringLiteral("Nenhuma fila de impressão padrão está definida no CUPS: %1").arg(lastCupsError()));
        throw TextPrinterError(
            QStringLiteral("A fila de impressão \"%1\" não existe no CUPS: %2").arg(queue, lastCupsError()));
    }
    CupsQueueInfo info;
    info.name = QString::fromUtf8(dest->name);
    // Both names are copied out first, because dest->name is freed together with dest.
    const QByteArray destName = dest->name;
    cupsFreeDests(1, dest);

    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(destName).constData());
    static const char* const wanted[] = {"printer-make-and-model", "document-format-supported"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)), nullptr,
                  wanted);
    const IppPtr response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        fail(info.name, QStringLiteral("não respondeu"));
    // A missing attribute is no error here: the model stays empty and renditionFor() goes by the
    // formats alone.
    if (ipp_attribute_t* model = ippFindAttribute(response.get(), "printer-make-and-model", IPP_TAG_TEXT))
        info.makeAndModel = QString::fromUtf8(ippGetString(model, 0, nullptr));
    if (ipp_attribute_t* formats = ippFindAttribute(response.get(), "document-format-supported", IPP_TAG_MIMETYPE))
        for (int i = 0; i < ippGetCount(formats); ++i)
            info.formats << QString::fromUtf8(ippGetString(formats, i, nullptr));
    return info;
}

// Expects the name resolved by queryCupsQueue(); an empty one is not turned into the default here.
// The steps must run in this order, since the document calls need the job id from createJob().
int sendToCups(const QByteArray& data, CupsRendition rendition, const QString& queue, const QString& title, int copies)
{
    const QByteArray destName = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const char* format = rendition == CupsRendition::EscP ? kRawFormat : CUPS_FORMAT_PDF;
    const int jobId = createJob(destName, jobTitle, copies);
    if (jobId == 0)
        fail(queue, QStringLiteral("recusou o trabalho"));
    // From here on the job exists: any failure cancels it, so nothing of it
    // prints and the user may simply try again.
    const auto cancel = [&] {
        // Taken before the cancel request, whose own outcome would replace the text.
        const QString reason = lastCupsError();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destName.constData(), jobId, 0);
        return reason;
    };
    // The final 1 marks this as the job's last document, so the server need not wait for more.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, destName.constData(), jobId, jobTitle.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
        const QString reason = cancel();
        throw TextPrinterError(QStringLiteral("A fila de impressão \"%1\" recusou o documento: %2").arg(queue, reason));
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size())) != HTTP_STATUS_CONTINUE) {
        const QString reason = lastCupsError();
        // The document request is still open on the shared connection and has to be ended before
        // the cancel can go out on it.
        cupsFinishDocument(CUPS_HTTP_DEFAULT, destName.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, destName.constData(), jobId, 0);
        throw TextPrinterError(
            QStringLiteral("A fila de impressão \"%1\" não recebeu os dados: %2").arg(queue, reason));
    }
    // The server's verdict on the document arrives only now; successful writes do not yet mean it
    // was accepted.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, destName.constData()) != IPP_STATUS_OK) {
        const QString reason = cancel();
        throw TextPrinterError(QStringLiteral("A fila de impressão \"%1\" recusou o documento: %2").arg(queue, reason));
    }
    return jobId;
}

}  // namespace tavro::textprinter
