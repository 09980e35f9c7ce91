#pragma once
// Plain text: every page as rows of cells, one character per cell, styles
// dropped, later texts overwriting earlier cells. Lines lose trailing blanks
// and a page loses its trailing empty rows; a line holding only a form feed
// separates pages.
#include <QString>

#include "platform/textprinter/print_job.h"

namespace tavro::textprinter {

QString renderPlainText(const PrintJob& job);
void writeTextFile(const PrintJob& job, const QString& path);

}  // namespace tavro::textprinter
