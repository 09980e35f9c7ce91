#pragma once
// The layout engine: a report and its datasets in, device-independent pages
// out. Bands print in the order page header, title, column header, then per
// master row the group headers, the detail and each sub-detail (header, its
// rows, footer), then the summary; the page header and column header start
// every page and the page footer closes every page at its bottom edge. A band
// that does not fit above the footer moves to a new page. Stretching elements
// make their band taller. Page-number patterns that show the page count are
// filled in a second pass once the count is known.
#include <QDateTime>
#include <functional>

#include "platform/report/data_cursor.h"
#include "platform/report/document.h"
#include "platform/report/report_model.h"

namespace tavro::report {

class TextMeasurer;

struct LayoutOptions {
    QDateTime printedAt;               // invalid: now
    TextMeasurer* measurer = nullptr;  // null: the font metrics of the renderers
    // Called as each page starts with the number of pages started so far;
    // returning false cancels the layout with ReportCancelled.
    std::function<bool(int pages)> progress;
};

// Errors: ReportError for a dataset the report names but the sources lack, or
// an element without its data; a cursor's own errors pass through unchanged.
// An empty master dataset gives an empty document when the report has
// printIfEmpty off.
Document layoutReport(Report& report, const DataSources& sources, const LayoutOptions& options = {});

}  // namespace tavro::report
