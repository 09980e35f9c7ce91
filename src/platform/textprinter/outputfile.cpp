/*
 * Writes print output through QSaveFile, which replaces the target only on commit; a failed open,
 * short write or failed commit throws TextPrinterError.
 */
#include "platform/textprinter/outputfile.h"

#include <QSaveFile>

#include "platform/textprinter/textprintererror.h"

namespace tavro::textprinter {

void writeOutputFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw TextPrinterError(
            QStringLiteral("Cannot write the print output to \"%1\": %2").arg(path, file.errorString()));
}

}  // namespace tavro::textprinter
