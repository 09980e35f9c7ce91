#pragma once
// A finished (or growing) print job: its geometry, fixed when the job was
// opened, and its pages of placed texts in placement order. Outputs read it;
// nothing here knows how it is printed.
#include <vector>

#include <QString>

#include "platform/textprinter/text_styles.h"

namespace tavro::textprinter {

struct PageGeometry {
    int rows = 72;
    int columns = 170;
    LinesPerInch linesPerInch = LinesPerInch::Six;
    Pitch defaultPitch = Pitch::Cpi20;

    bool operator==(const PageGeometry&) const = default;
};

struct PlacedText {
    int row = 1;     // from 1, row 1 at the top
    int column = 1;  // from 1, at the job's default pitch
    TextStyles styles;
    QString text;

    bool operator==(const PlacedText&) const = default;
};

struct PrintPage {
    std::vector<PlacedText> texts;  // in placement order

    bool operator==(const PrintPage&) const = default;
    // Highest row holding a text, 0 for a blank page.
    int lastUsedRow() const;
};

struct PrintJob {
    QString title;
    PageGeometry geometry;
    std::vector<PrintPage> pages;
    int droppedTexts = 0;  // texts refused because they fell outside the page

    bool operator==(const PrintJob&) const = default;
    int pageCount() const { return int(pages.size()); }
    bool hasText() const;
    // Rows a page of this job spans when drawn: the geometry's rows, or more
    // when a text sits below them (rows up to 999 are accepted).
    int drawnRows(int pageIndex) const;
};

}  // namespace tavro::textprinter
