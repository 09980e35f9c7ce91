#pragma once
// The arithmetic of laying bands on pages, kept apart from the engine so that
// it can be tested with tables of cases. All values in pixels at 96 per inch.
#include <vector>

#include <QString>

#include "platform/report/report_model.h"

namespace tavro::report {

// The space of one page between the top margin and the page footer. Bands are
// stacked from the top; the footer keeps its place at the bottom.
class PageFrame {
public:
    PageFrame(double bodyHeight, double footerHeight);

    double used() const { return used_; }
    double remaining() const;
    double footerTop() const { return bodyHeight_ - footerHeight_; }
    // A band fits when it ends at or above the footer's top edge.
    bool fits(double height) const;
    // Takes the next height off the page and returns where it starts.
    double place(double height);
    bool empty() const { return used_ == 0; }

private:
    double bodyHeight_;
    double footerHeight_;
    double used_ = 0;
};

// How tall a band prints: its design height, or more when a stretching element
// needs more room below its own top than its design height gives.
struct StretchingElement {
    double y = 0;
    double designHeight = 0;
    double neededHeight = 0;  // height of the wrapped text
};
double stretchedBandHeight(double designHeight, const std::vector<StretchingElement>& elements);

// Where an element aligned to its band starts.
double alignedToBandX(double designX, double width, double bandWidth, Alignment alignment);

// Whether a page-number pattern shows the page count, which only the second
// pass of a layout knows. "%1" is the page, "%2" the page count.
bool needsPageCount(const QString& pattern);

}  // namespace tavro::report
