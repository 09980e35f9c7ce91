/*
 * Computes where texts sit across a line, in whole units so that sums carry no rounding. Texts are
 * visited in print order while a running head position decides whether each keeps its column or
 * moves right. Results go back under the original index, so callers can pair them with page.texts.
 */
#include "platform/textprinter/line_placement.h"

#include <algorithm>
#include <numeric>

namespace tavro::textprinter {

int unitsPerCharacter(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return 36;
    case Pitch::Cpi12:
        return 30;
    case Pitch::Cpi15:
        return 24;
    case Pitch::Cpi17:
        return 21;
    case Pitch::Cpi20:
        return 18;
    }
    return 36;
}

int characterUnits(TextStyles styles, Pitch defaultPitch)
{
    const int units = unitsPerCharacter(effectivePitch(styles, defaultPitch));
    return styles.testFlag(TextStyle::Expanded) ? 2 * units : units;
}

int columnUnits(int column, Pitch defaultPitch)
{
    return (column - 1) * unitsPerCharacter(defaultPitch);
}

std::vector<size_t> printOrder(const PrintPage& page)
{
    std::vector<size_t> order(page.texts.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The sort must be stable: texts with equal row and column then keep their placement order.
    std::stable_sort(order.begin(), order.end(), [&page](size_t a, size_t b) {
        const PlacedText& x = page.texts[a];
        const PlacedText& y = page.texts[b];
        return x.row != y.row ? x.row < y.row : x.column < y.column;
    });
    return order;
}

std::vector<TextPlacement> placeTexts(const PrintPage& page, const PageGeometry& geometry)
{
    std::vector<TextPlacement> placements(page.texts.size());
    int row = 0;
    int head = 0;
    for (size_t index : printOrder(page)) {
        const PlacedText& t = page.texts[index];
        // A new row starts with the head back at the left edge.
        if (t.row != row) {
            row = t.row;
            head = 0;
        }
        const int wanted = columnUnits(t.column, geometry.defaultPitch);
        const int width = int(t.text.size()) * characterUnits(t.styles, geometry.defaultPitch);
        TextPlacement& p = placements[index];
        p.shifted = head > wanted;
        // With a 10 cpi default, five expanded characters from column 1 end at 5 * 72 = 360. A
        // text wanted at column 8 (252) is therefore shifted to 360 + 36 = 396.
        if (!p.shifted)
            p.start = wanted;
        else if (width > 0)
            p.start = head + unitsPerCharacter(geometry.defaultPitch);
        else
            p.start = head;  // an empty text moves nothing
        p.end = p.start + width;
        head = p.end;
    }
    return placements;
}

int lineExtentUnits(const PrintPage& page, const PageGeometry& geometry)
{
    // Starting from the grid's width makes it the minimum, even for a page without texts.
    int extent = geometry.columns * unitsPerCharacter(geometry.defaultPitch);
    for (const TextPlacement& p : placeTexts(page, geometry))
        extent = std::max(extent, p.end);
    return extent;
}

}  // namespace tavro::textprinter
