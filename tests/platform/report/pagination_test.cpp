#include <gtest/gtest.h>

#include "platform/report/pagination.h"
#include "platform/report/report_model.h"

using namespace tavro::report;

TEST(PageFrame, BandsFitAboveTheFooter)
{
    struct Case {
        double body, footer;
        std::vector<double> placed;
        double next;
        bool fits;
    } cases[] = {
        {100, 20, {}, 80, true},         // exactly up to the footer
        {100, 20, {}, 80.5, false},      // half a pixel into it
        {100, 20, {40, 40}, 0.0, true},  // a zero-height band always fits on a full page
        {100, 20, {40, 30}, 10, true},   // ends at the footer's top edge
        {100, 20, {40, 30}, 11, false},
        {100, 0, {99.9}, 0.1, true},  // no footer: the whole body
        {1046.93, 34, {56, 18, 14 * 69}, 14, false},
    };
    for (const Case& c : cases) {
        PageFrame frame(c.body, c.footer);
        double expectedTop = 0;
        for (double h : c.placed) {
            EXPECT_DOUBLE_EQ(frame.place(h), expectedTop);
            expectedTop += h;
        }
        EXPECT_EQ(frame.fits(c.next), c.fits) << c.body << " " << c.footer << " " << c.next;
        EXPECT_DOUBLE_EQ(frame.footerTop(), c.body - c.footer);
    }
}

TEST(PageFrame, ManyRowsSummedFromFractionsStillFillTheLastSlot)
{
    // 70 rows of 14.1 px in a 987 px frame: the 70th ends at 987.0 up to rounding.
    PageFrame frame(1000, 13);
    int placed = 0;
    while (frame.fits(14.1)) {
        frame.place(14.1);
        ++placed;
    }
    EXPECT_EQ(placed, 70);
}

TEST(Stretch, BandGrowsByWhatItsTallestStretchingElementLacks)
{
    struct Case {
        double design;
        std::vector<StretchingElement> elements;
        double expected;
    } cases[] = {
        {14, {}, 14},
        {14, {{0, 14, 10}}, 14},  // text shorter than its box
        {14, {{0, 14, 40}}, 40},  // three lines in a one-line box
        {20, {{2, 14, 40}}, 46},  // the gap below the memo stays
        {20, {{2, 14, 40}, {0, 10, 60}}, 70},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(stretchedBandHeight(c.design, c.elements), c.expected) << c.design;
}

TEST(AlignToBand, ElementsMoveToTheBandEdge)
{
    struct Case {
        Alignment alignment;
        double width, bandWidth, expected;
    } cases[] = {
        {Alignment::Right, 100, 718, 618},
        {Alignment::Right, 100, 1046, 946},
        {Alignment::Center, 100, 718, 309},
        {Alignment::Left, 100, 718, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(alignedToBandX(55, c.width, c.bandWidth, c.alignment), c.expected);
}

TEST(PageSetup, A4InPixelsBothWays)
{
    PageSetup page;
    EXPECT_NEAR(page.bodyWidthPx(), 718.11, 0.01);  // 190 mm
    EXPECT_NEAR(page.bodyHeightPx(), 1046.93, 0.01);
    page.orientation = Orientation::Landscape;
    EXPECT_NEAR(page.bodyWidthPx(), 1046.93, 0.01);
    EXPECT_NEAR(page.bodyWidthPx() - 718.11, 328.8, 0.1);  // what landscape adds
    EXPECT_NEAR(page.pageSizePx().width(), 1122.52, 0.01);
}

TEST(BandAppend, EachNewElementStandsTenPixelsRightOfTheRightmost)
{
    Band band(BandKind::ColumnHeader, "ColumnHeaderBand1", 18);
    Element a;
    a.width = 80;
    EXPECT_DOUBLE_EQ(band.append(a).x, 0);
    Element b;
    b.width = 120;
    EXPECT_DOUBLE_EQ(band.append(b).x, 90);
    // An element placed by hand further right counts as the rightmost.
    Element fixed;
    fixed.x = 400;
    fixed.width = 50;
    band.elements.push_back(fixed);
    Element c;
    c.width = 10;
    EXPECT_DOUBLE_EQ(band.append(c).x, 460);
    band.elements.pop_back();  // the last two removed: the rightmost is b again
    band.elements.pop_back();
    EXPECT_DOUBLE_EQ(band.rightmostEdge(), 210);
}
