#pragma once
#include <QByteArray>
#include <QString>

namespace tavro::textprinter {

// Writes the whole output at once (a failed write leaves no half file);
// throws TextPrinterError naming the path.
void writeOutputFile(const QString& path, const QByteArray& data);

}  // namespace tavro::textprinter
