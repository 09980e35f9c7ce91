/*
 * Maps a file suffix to an output kind, and tells the kinds whose target is a file path from the
 * rest.
 */
#include "platform/textprinter/text_printer_output.h"

#include <QFileInfo>

namespace tavro::textprinter {

TextPrinterOutput TextPrinterOutput::fileBySuffix(const QString& path)
{
    // Only the part after the last dot counts, in any case: "nota.v2.PDF" gives "pdf".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return textFile(path);
    if (suffix == QLatin1String("json"))
        return jsonDump(path);
    if (suffix == QLatin1String("pdf"))
        return pdfFile(path);
    if (suffix == QLatin1String("prn"))
        return escpFile(path);
    // The path is dropped here, so target() is empty.
    return memory();
}

bool TextPrinterOutput::isFile() const
{
    switch (kind_) {
    case Kind::TextFile:
    case Kind::JsonDump:
    case Kind::PdfFile:
    case Kind::EscPFile:
        return true;
    default:
        return false;
    }
}

}  // namespace tavro::textprinter
