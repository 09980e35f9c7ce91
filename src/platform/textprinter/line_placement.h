#pragma once
// Where each text of a page lands across its line, the one rule every
// rendition (preview, PDF, printer bytes) draws by. A line prints as a serial
// printer prints it: characters one after another, each as wide as its own
// pitch (twice that when expanded). A text starts at its column, counted in
// cells of the job's default pitch, unless the head has already passed it:
// then it follows the previous text after one blank cell of the default
// pitch, so a wider text shifts what follows instead of overprinting it and
// two values never run together into one ("FTR2H00 000123", not
// "FTR2H00000123"). A line whose texts all end by the next one's column lands
// exactly on its columns.
#include <vector>

#include "platform/textprinter/print_job.h"

namespace tavro::textprinter {

// Positions across a line in 1/360 in: every pitch is a whole number of them
// (10 cpi 36, 12 cpi 30, 15 cpi 24, 17.14 cpi 21, 20 cpi 18).
inline constexpr int kUnitsPerInch = 360;

int unitsPerCharacter(Pitch pitch);
// Width of one character of a text in its style, expanded included.
int characterUnits(TextStyles styles, Pitch defaultPitch);
// Where a column starts.
int columnUnits(int column, Pitch defaultPitch);

struct TextPlacement {
    int start = 0;         // from the left edge of the grid
    int end = 0;           // start plus the text's characters
    bool shifted = false;  // the head had passed the text's column: it follows after a blank
};

// One placement per text of the page, in the page's placement order. On a
// row, texts print in column order (placement order for one column).
std::vector<TextPlacement> placeTexts(const PrintPage& page, const PageGeometry& geometry);

// Indexes of the page's texts in print order: by row, then by column, then
// in placement order.
std::vector<size_t> printOrder(const PrintPage& page);

// The right end of the page's widest line, at least the grid's width.
int lineExtentUnits(const PrintPage& page, const PageGeometry& geometry);

}  // namespace tavro::textprinter
