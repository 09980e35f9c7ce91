/*
 * Derives page and job measurements by scanning the placed texts on each call.
 */
#include "platform/textprinter/print_job.h"

#include <algorithm>

namespace tavro::textprinter {

int PrintPage::lastUsedRow() const
{
    int last = 0;
    for (const PlacedText& t : texts)
        last = std::max(last, t.row);
    return last;
}

bool PrintJob::hasText() const
{
    return std::any_of(pages.begin(), pages.end(), [](const PrintPage& p) { return !p.texts.empty(); });
}

int PrintJob::drawnRows(int pageIndex) const
{
    // With 72 rows in the geometry, a text at row 80 gives 80; a bad index throws
    // std::out_of_range.
    return std::max(geometry.rows, pages.at(size_t(pageIndex)).lastUsedRow());
}

}  // namespace tavro::textprinter
