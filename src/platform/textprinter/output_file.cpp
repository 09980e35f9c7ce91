/*
 * Writes print output through the atomic file helper and rethrows its FileError as
 * TextPrinterError, so callers need to catch only one type.
 */
#include "platform/textprinter/output_file.h"

#include "platform/files/atomic_file.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::textprinter {

void writeOutputFile(const QString& path, const QByteArray& data)
{
    try {
        files::writeFileAtomically(path, data);
    } catch (const files::FileError& e) {
        throw TextPrinterError(QStringLiteral("Cannot write the print output: %1").arg(e.message()));
    }
}

}  // namespace tavro::textprinter
