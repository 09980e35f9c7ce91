#pragma once
// The page dump that golden tests compare: the job's geometry and one object
// per placed text {page, row, column, style, text}, pages from 1, texts in
// placement order.
#include <QJsonDocument>

#include "platform/textprinter/print_job.h"

namespace tavro::textprinter {

QJsonDocument jobToJson(const PrintJob& job);
// The inverse, for golden files; throws TextPrinterError on a malformed dump.
PrintJob jobFromJson(const QJsonDocument& document);
void writeJsonDump(const PrintJob& job, const QString& path);

// cpi as the dump writes it: 10, 12, 15, 17, 20.
int pitchNumber(Pitch pitch);

}  // namespace tavro::textprinter
