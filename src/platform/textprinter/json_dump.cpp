/*
 * Turns a print job into a JSON document, rebuilds a job from one, and writes the document to a
 * file. Texts from the pages go into one flat array in stored order, tagged with their page
 * number, so the reader needs the separate page count to bring back pages without text. Pitches
 * cross in both directions through pitchNumber. A dump that cannot be read ends in a
 * TextPrinterError, not in a partly filled job.
 */
#include "platform/textprinter/json_dump.h"

#include <QJsonArray>
#include <QJsonObject>

#include "platform/textprinter/output_file.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

int pitchNumber(Pitch pitch)
{
    // The number names the pitch and is not exact: 17 stands for 17.14 cpi, so widths must not be
    // computed from it.
    switch (pitch) {
    case Pitch::Cpi10:
        return 10;
    case Pitch::Cpi12:
        return 12;
    case Pitch::Cpi15:
        return 15;
    case Pitch::Cpi17:
        return 17;
    case Pitch::Cpi20:
        return 20;
    }
    return 10;
}

namespace {

Pitch pitchFromNumber(int cpi)
{
    // Searching through pitchNumber keeps both directions in step, but a new pitch must also join
    // this list or its dumps will not read back.
    for (Pitch p : {Pitch::Cpi10, Pitch::Cpi12, Pitch::Cpi15, Pitch::Cpi17, Pitch::Cpi20})
        if (pitchNumber(p) == cpi)
            return p;
    throw TextPrinterError(QStringLiteral("Print dump: unknown pitch %1").arg(cpi));
}

int requiredInt(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A missing key gives an undefined value, which is not a double either, so one test covers
    // both cases.
    if (!value.isDouble())
        throw TextPrinterError(QStringLiteral("Print dump: \"%1\" missing or not a number").arg(QLatin1String(key)));
    return value.toInt();
}

}  // namespace

QJsonDocument jobToJson(const PrintJob& job)
{
    QJsonArray texts;
    for (int p = 0; p < job.pageCount(); ++p) {
        for (const PlacedText& t : job.pages[size_t(p)].texts) {
            // The style is stored as its raw flag bits, so renumbering TextStyle changes the
            // meaning of existing dumps.
            texts.append(QJsonObject{{QStringLiteral("page"), p + 1},
                                     {QStringLiteral("row"), t.row},
                                     {QStringLiteral("column"), t.column},
                                     {QStringLiteral("style"), int(t.styles.toInt())},
                                     {QStringLiteral("text"), t.text}});
        }
    }
    QJsonObject root{
        {QStringLiteral("title"), job.title},
        {QStringLiteral("rows"), job.geometry.rows},
        {QStringLiteral("columns"), job.geometry.columns},
        {QStringLiteral("linesPerInch"), linesPerInchValue(job.geometry.linesPerInch)},
        {QStringLiteral("defaultPitch"), pitchNumber(job.geometry.defaultPitch)},
        {QStringLiteral("pageCount"), job.pageCount()},
        {QStringLiteral("dropped"), job.droppedTexts},
        {QStringLiteral("texts"), texts},
    };
    return QJsonDocument(root);
}

PrintJob jobFromJson(const QJsonDocument& document)
{
    if (!document.isObject())
        throw TextPrinterError(QStringLiteral("Print dump: not a JSON object"));
    const QJsonObject root = document.object();
    PrintJob job;
    // Title and dropped count are optional: when absent they read as an empty string and 0.
    job.title = root.value(QStringLiteral("title")).toString();
    job.geometry.rows = requiredInt(root, "rows");
    job.geometry.columns = requiredInt(root, "columns");
    job.geometry.linesPerInch = requiredInt(root, "linesPerInch") == 8 ? LinesPerInch::Eight : LinesPerInch::Six;
    job.geometry.defaultPitch = pitchFromNumber(requiredInt(root, "defaultPitch"));
    job.droppedTexts = root.value(QStringLiteral("dropped")).toInt();
    const int pageCount = requiredInt(root, "pageCount");
    // This must come before the resize, where a negative count cast to size_t would turn into a
    // huge size.
    if (pageCount < 0)
        throw TextPrinterError(QStringLiteral("Print dump: negative page count"));
    job.pages.resize(size_t(pageCount));
    // A missing "texts" array reads as empty and leaves the pages blank; an entry that is not an
    // object fails on its missing page number.
    for (const QJsonValue& value : root.value(QStringLiteral("texts")).toArray()) {
        const QJsonObject o = value.toObject();
        const int page = requiredInt(o, "page");
        // With three pages, 1 to 3 pass and become indexes 0 to 2.
        if (page < 1 || page > pageCount)
            throw TextPrinterError(QStringLiteral("Print dump: text on page %1 of %2").arg(page).arg(pageCount));
        job.pages[size_t(page - 1)].texts.push_back(PlacedText{requiredInt(o, "row"), requiredInt(o, "column"),
                                                               TextStyles::fromInt(requiredInt(o, "style")),
                                                               o.value(QStringLiteral("text")).toString()});
    }
    return job;
}

void writeJsonDump(const PrintJob& job, const QString& path)
{
    writeOutputFile(path, jobToJson(job).toJson(QJsonDocument::Indented));
}

}  // namespace tavro::textprinter
