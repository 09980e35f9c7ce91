/*
 * Keeps the running height of a page and computes band growth and alignment from plain numbers,
 * without touching the document.
 */
#include "platform/report/pagination.h"

#include <algorithm>

#include <QString>

#include "platform/report/report_model.h"

namespace tavro::report {

namespace {
// Positions are summed from doubles; a band ending within this of the footer fits.
constexpr double kTolerance = 1e-6;
}  // namespace

PageFrame::PageFrame(double bodyHeight, double footerHeight) : bodyHeight_(bodyHeight), footerHeight_(footerHeight) {}

double PageFrame::remaining() const
{
    // A band placed although it did not fit takes used_ past the footer, hence the floor of 0.
    return std::max(0.0, footerTop() - used_);
}

bool PageFrame::fits(double height) const
{
    return used_ + height <= footerTop() + kTolerance;
}

double PageFrame::place(double height)
{
    const double top = used_;
    used_ += height;
    return top;
}

double stretchedBandHeight(double designHeight, const std::vector<StretchingElement>& elements)
{
    double height = designHeight;
    // The largest single growth counts, not the sum: a band of 40 whose elements grow from 20 to
    // 30 and from 20 to 45 becomes 65.
    for (const StretchingElement& e : elements)
        if (e.neededHeight > e.designHeight)
            height = std::max(height, designHeight + (e.neededHeight - e.designHeight));
    return height;
}

// An element 120 wide in a band of 700 starts at 580 when right-aligned and at 290 when centred.
double alignedToBandX(double designX, double width, double bandWidth, Alignment alignment)
{
    switch (alignment) {
    case Alignment::Right:
        return bandWidth - width;
    case Alignment::Center:
        return (bandWidth - width) / 2;
    case Alignment::Left:
        return 0;
    }
    return designX;
}

bool needsPageCount(const QString& pattern)
{
    return pattern.contains(QLatin1String("%2"));
}

}  // namespace tavro::report
