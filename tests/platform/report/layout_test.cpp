/*
 * Lays out small reports built in memory and checks where each band and element lands, which texts
 * a page shows and which errors come out. A test usually starts from listing() and names(),
 * changes one thing, lays the report out through run() and reads the result back with textsOf()
 * for the texts of a band or itemsOf() for the geometry of an element. run() fixes the text
 * measurer and the print time, so expected positions are plain sums of band heights, and no font
 * or clock affects them. The sources hold plain pointers to cursors that are locals of each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/report/layout.h"
#include "platform/report/report_error.h"
#include "report_test_support.h"
#include "support/qt_printers.h"

using namespace tavro::report;
using tavro::report::test::FixedMeasurer;
using tavro::report::test::itemsOf;
using tavro::report::test::textsOf;

namespace {

// Leaves kind at the element's default; the helpers and tests that need a data field, memo, page
// number or date set it afterwards.
Element label(const QString& name, const QString& text, double x, double y, double w, double h)
{
    Element e;
    e.name = name;
    e.text = text;
    e.x = x;
    e.y = y;
    e.width = w;
    e.height = h;
    return e;
}

// The element starts at the top of its band and is 14 px high, so it exactly fills a detail row of
// listing(). Its text stays empty because the content comes from the dataset column named by
// field.
Element dataText(const QString& name, const QString& field, double x, double w)
{
    Element e = label(name, {}, x, 0, w, 14);
    e.kind = ElementKind::DataText;
    e.field = field;
    return e;
}

// A listing: 56 px page header, 18 px column header, 14 px rows, 34 px footer
// with "page N of M"; 67 rows fit on an A4 page with 10 mm margins.
Report listing()
{
    Report r;
    r.name = "Listing";
    r.dataset = "rows";
    r.pageHeader.height = 56;
    r.pageHeader.elements.push_back(label("Title", "Listagem", 400, 10, 300, 20));
    r.columnHeader.height = 18;
    r.columnHeader.elements.push_back(label("HeadName", "Nome", 0, 0, 200, 18));
    r.detail.height = 14;
    r.detail.elements.push_back(dataText("Name", "NAME", 0, 200));
    r.pageFooter.height = 34;
    Element page = label("PageNo", "%1 de %2", 600, 8, 100, 14);
    page.kind = ElementKind::PageNumber;
    r.pageFooter.elements.push_back(page);
    return r;
}

// The first half of the rows is in group A and the rest in B, with integer division: names(6)
// gives three of each, while names(1) gives a single B row. A count of 0 leaves a cursor that has
// columns but no rows.
RowsCursor names(int count)
{
    RowsCursor c({"NAME", "GROUP"}, {});
    for (int i = 1; i <= count; ++i)
        c.addRow({QStringLiteral("row %1").arg(i), i <= count / 2 ? "A" : "B"});
    return c;
}

// Options come in by value, so a test's progress callback is kept while the measurer and print
// time are overwritten on the copy. The measurer is static because options hold only its address;
// it carries no state, so tests can share it.
Document run(Report& r, const DataSources& sources, LayoutOptions options = {})
{
    static FixedMeasurer measurer;
    options.measurer = &measurer;
    options.printedAt = QDateTime(QDate(2025, 3, 5), QTime(14, 30, 5));
    return layoutReport(r, sources, options);
}

}  // namespace

TEST(Layout, RowsRunOverPagesWithHeaderOnEveryPageAndFooterOnTheLast)
{
    // Below the two headers and above the footer, 1046.93 - 56 - 18 - 34 = 938.93 px remain, which
    // is 67 rows of 14 px with under 1 px to spare. So 67 rows still fill one page, and the 68th
    // opens a second.
    struct Case {
        int rows;
        std::vector<int> rowsPerPage;
    } cases[] = {{1, {1}}, {67, {67}}, {68, {67, 1}}, {150, {67, 67, 16}}};
    for (const Case& c : cases) {
        Report r = listing();
        RowsCursor rows = names(c.rows);
        const Document d = run(r, {{"rows", &rows}});
        // Fatal, because the loop below indexes rowsPerPage by page number and would run past its
        // end if there were extra pages.
        ASSERT_EQ(d.pageCount(), int(c.rowsPerPage.size())) << c.rows;
        const int pages = d.pageCount();
        int first = 1;
        for (int p = 1; p <= pages; ++p) {
            SCOPED_TRACE(QStringLiteral("%1 rows, page %2").arg(c.rows).arg(p).toStdString());
            EXPECT_EQ(textsOf(d, p, "PageHeader"), QStringList{"Listagem"});
            EXPECT_EQ(textsOf(d, p, "ColumnHeader"), QStringList{"Nome"});
            const QStringList detail = textsOf(d, p, "Detail");
            // Also fatal: first() on an empty list is not allowed.
            ASSERT_EQ(detail.size(), c.rowsPerPage[p - 1]);
            EXPECT_EQ(detail.first(), QStringLiteral("row %1").arg(first));
            // Carries the row number over the page break, which catches rows lost or repeated
            // there. With 150 rows, page 2 must begin with row 68 and page 3 with row 135.
            first += int(detail.size());
            // Even page 1 must show the final page count, which depends on rows laid out after it.
            EXPECT_EQ(textsOf(d, p, "PageFooter"), QStringList{QStringLiteral("%1 de %2").arg(p).arg(pages)});
        }
    }
}

TEST(Layout, BandsStackFromTheTopAndTheFooterSitsAtTheBottom)
{
    Report r = listing();
    RowsCursor rows = names(2);
    const Document d = run(r, {{"rows", &rows}});
    const auto title = itemsOf(d, "Title");
    ASSERT_EQ(title.size(), 1u);
    // Positions count from the top of the page body, not from the paper's edge: the header band
    // starts at 0 and the title lies 10 px into it.
    EXPECT_EQ(title[0]["y"].toDouble(), 10);
    EXPECT_EQ(itemsOf(d, "HeadName")[0]["y"].toDouble(), 56);
    const auto name = itemsOf(d, "Name");
    // The first row follows both headers, 56 + 18 = 74, and the second comes one 14 px row later.
    EXPECT_EQ(name[0]["y"].toDouble(), 74);
    EXPECT_EQ(name[1]["y"].toDouble(), 88);
    // 1046.93 - 34 + 8
    EXPECT_NEAR(itemsOf(d, "PageNo")[0]["y"].toDouble(), 1020.93, 0.01);
}

TEST(Layout, HeaderOnFirstPageAndFooterOnLastPageCanBeSwitchedOff)
{
    Report r = listing();
    r.pageHeaderOnFirstPage = false;
    r.pageFooterOnLastPage = false;
    // 100 rows split into 71 and 29, so there are exactly two pages, and the first and last page
    // can each lose one band while keeping the other.
    RowsCursor rows = names(100);
    const Document d = run(r, {{"rows", &rows}});
    ASSERT_EQ(d.pageCount(), 2);
    EXPECT_TRUE(textsOf(d, 1, "PageHeader").isEmpty());
    EXPECT_EQ(textsOf(d, 2, "PageHeader"), QStringList{"Listagem"});
    EXPECT_EQ(textsOf(d, 1, "PageFooter"), QStringList{"1 de 2"});
    EXPECT_TRUE(textsOf(d, 2, "PageFooter").isEmpty());
    // Without the header the first page holds four more rows (56 px).
    EXPECT_EQ(textsOf(d, 1, "Detail").size(), 71);
}

TEST(Layout, EmptyMasterFollowsThePrintIfEmptyRule)
{
    // With the rule off, a master without rows yields no page at all; with it on, one page carries
    // the header and footer around an empty detail.
    for (bool printIfEmpty : {false, true}) {
        Report r = listing();
        r.printIfEmpty = printIfEmpty;
        RowsCursor rows = names(0);
        const Document d = run(r, {{"rows", &rows}});
        if (!printIfEmpty) {
            EXPECT_TRUE(d.empty());
            // There is no page to ask about in this case.
            continue;
        }
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_EQ(textsOf(d, 1, "PageHeader"), QStringList{"Listagem"});
        EXPECT_TRUE(textsOf(d, 1, "Detail").isEmpty());
        EXPECT_EQ(textsOf(d, 1, "PageFooter"), QStringList{"1 de 1"});
    }
}

TEST(Layout, SubDetailPrintsPerMasterRowAndAnEmptyOneFollowsItsRule)
{
    // The rule changes only the sub-detail without rows. The one with three rows must look the
    // same in both passes.
    for (bool printIfEmpty : {false, true}) {
        Report r;
        r.dataset = "master";
        r.detail.height = 20;
        r.detail.elements.push_back(dataText("Inv", "N", 0, 100));
        SubDetail items;
        items.dataset = "items";
        items.printIfEmpty = printIfEmpty;
        items.header = Band(BandKind::SubDetailHeader, "ItemsHeader", 18);
        items.header.elements.push_back(label("H", "Item", 0, 0, 50, 18));
        items.detail = Band(BandKind::SubDetail, "Items", 15);
        items.detail.elements.push_back(dataText("Item", "I", 0, 50));
        items.footer = Band(BandKind::SubDetailFooter, "ItemsFooter", 17);
        items.footer.elements.push_back(label("F", "fim", 0, 0, 50, 17));
        r.subDetails.push_back(items);
        // A copy keeps the same elements, so only the band names tell the two sub-details apart in
        // textsOf(). The element names H, Item and F are shared by both.
        SubDetail empty = items;
        empty.dataset = "none";
        empty.header.name = "NoneHeader";
        empty.detail.name = "None";
        empty.footer.name = "NoneFooter";
        r.subDetails.push_back(empty);

        // A single master row means each sub-detail is run through once.
        RowsCursor master({"N"}, {{"inv"}});
        RowsCursor rows({"I"}, {{"a"}, {"b"}, {"c"}});
        RowsCursor none({"I"}, {});
        const Document d = run(r, {{"master", &master}, {"items", &rows}, {"none", &none}});
        // The list needs its own parentheses, as the macro would otherwise split its arguments at
        // the commas inside the braces.
        EXPECT_EQ(textsOf(d, 1, "Items"), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(textsOf(d, 1, "ItemsHeader"), QStringList{"Item"});
        EXPECT_EQ(textsOf(d, 1, "ItemsFooter"), QStringList{"fim"});
        // When printed, the empty sub-detail shows its header and footer with no row between them.
        EXPECT_EQ(textsOf(d, 1, "NoneHeader").size(), printIfEmpty ? 1 : 0);
        EXPECT_EQ(textsOf(d, 1, "NoneFooter").size(), printIfEmpty ? 1 : 0);
        // Header at 20, rows at 38, 53, 68, footer at 83.
        EXPECT_EQ(itemsOf(d, "F")[0]["y"].toDouble(), 83);
    }
}

TEST(Layout, MemoStretchesItsBandAndPushesTheNextRowDown)
{
    Report r = listing();
    Element memo = dataText("Memo", "NAME", 300, 60);  // ten characters a line
    memo.kind = ElementKind::Memo;
    memo.y = 2;
    memo.height = 10;
    memo.autoStretch = true;
    r.detail.elements.push_back(memo);
    // The first text has 35 characters, so at ten a line it wraps to four lines of 10 px. The
    // second fits one line and needs no more than the memo's design height.
    RowsCursor rows({"NAME", "GROUP"}, {{"abcdefghij0123456789abcdefghij01234", "A"}, {"short", "A"}});
    const Document d = run(r, {{"rows", &rows}});
    const auto memos = itemsOf(d, "Memo");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0]["h"].toDouble(), 40);  // four lines
    // Stretching one row must not carry over: the next row is back at its design height.
    EXPECT_EQ(memos[1]["h"].toDouble(), 10);
    // The first row's band grew by 30 px: 14 + 30.
    const auto rowsOut = itemsOf(d, "Name");
    EXPECT_EQ(rowsOut[1]["y"].toDouble() - rowsOut[0]["y"].toDouble(), 44);
}

TEST(Layout, GroupHeaderPrintsWhenTheFieldChanges)
{
    Report r = listing();
    Group g;
    g.field = "GROUP";
    g.header = Band(BandKind::GroupHeader, "Group", 16);
    g.header.elements.push_back(dataText("GroupName", "GROUP", 0, 50));
    r.groups.push_back(g);
    // Six rows change from A to B after the third, which gives two headers with three rows under
    // each.
    RowsCursor rows = names(6);
    const Document d = run(r, {{"rows", &rows}});
    EXPECT_EQ(textsOf(d, 1, "Group"), (QStringList{"A", "B"}));
    // The second header comes after the page and column headers (74), the first group header (16)
    // and three rows (42), so at 132.
    EXPECT_EQ(itemsOf(d, "GroupName")[1]["y"].toDouble(), 74 + 16 + 3 * 14);
}

TEST(Layout, BeforePrintHandlersChangeAndSkipBands)
{
    Report r = listing();
    int counter = 0;
    // Starts without text; the handler below fills it in for each row.
    r.detail.elements.push_back(label("Counter", {}, 250, 0, 26, 14));
    // The handler gets the band before it is placed, so it can both change the elements and decide
    // whether the row appears. It captures counter by reference, which therefore has to outlive
    // the layout run.
    r.detail.beforePrint = [&](BandEvent& e) {
        e.band.at("Counter").text = QStringLiteral("%1").arg(++counter, 2, 10, QLatin1Char('0'));
        // The second row is dropped but has already been counted, so the printed numbers jump from
        // 01 to 03.
        e.print = counter != 2;
    };
    RowsCursor rows = names(3);
    const Document d = run(r, {{"rows", &rows}});
    const auto printed = itemsOf(d, "Counter");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0]["text"].toString(), "01");
    EXPECT_EQ(printed[1]["text"].toString(), "03");
    // Within a row the texts follow the order of the elements: the name first, then the counter
    // added after it.
    EXPECT_EQ(textsOf(d, 1, "Detail"), (QStringList{"row 1", "01", "row 3", "03"}));
}

TEST(Layout, SummaryReadsTheRowTheDataEndedOn)
{
    Report r = listing();
    r.summary.height = 20;
    // The summary prints after the cursor has gone through the rows, and a data field in it must
    // still find the values of the last one instead of a blank.
    r.summary.elements.push_back(dataText("Last", "NAME", 0, 100));
    RowsCursor rows = names(3);
    const Document d = run(r, {{"rows", &rows}});
    EXPECT_EQ(textsOf(d, 1, "Summary"), QStringList{"row 3"});
}

TEST(Layout, SystemDataAlignmentAutoSizeAndFormats)
{
    Report r = listing();
    Element when = label("When", {}, 484, 8, 120, 14);
    when.kind = ElementKind::DateTime;
    r.pageFooter.elements.push_back(when);
    // Starts at x 0 with no width. Auto-size first gives it the width of its text, and only then
    // can its right edge be set against the band's, at 718.11 - 36 = 682.11.
    Element right = label("Right", "Página", 0, 8, 0, 14);
    right.autoSize = true;
    right.alignToBand = true;
    right.alignment = Alignment::Right;
    r.pageFooter.elements.push_back(right);
    r.detail.elements[0].displayFormat = "upper";
    // Called with the raw value and the element's displayFormat; a format other than "upper"
    // passes the text through unchanged.
    r.formatter = [](const QVariant& v, const QString& format) {
        return format == "upper" ? v.toString().toUpper() : v.toString();
    };
    RowsCursor rows = names(1);
    const Document d = run(r, {{"rows", &rows}});
    // The fixed print time from run(), day before month.
    EXPECT_EQ(itemsOf(d, "When")[0]["text"].toString(), "05/03/2025 14:30:05");
    const auto r0 = itemsOf(d, "Right")[0];
    EXPECT_EQ(r0["w"].toDouble(), 36);  // six characters of 6 px
    EXPECT_NEAR(r0["x"].toDouble(), 718.11 - 36, 0.01);
    EXPECT_EQ(itemsOf(d, "Name")[0]["text"].toString(), "ROW 1");
}

TEST(Layout, CancelledFromTheProgressCallback)
{
    Report r = listing();
    // 500 rows need eight pages at 67 a page, so stopping at the third is well before the end.
    RowsCursor rows = names(500);
    LayoutOptions options;
    int seen = 0;
    options.progress = [&](int pages) {
        seen = pages;
        return pages < 3;
    };
    EXPECT_THROW(run(r, {{"rows", &rows}}, options), ReportCancelled);
    // Had layout gone on after the refusal, the callback would have stored a higher page count
    // here.
    EXPECT_EQ(seen, 3);
}

namespace {
// Fails on the sixth row, as a connection lost in mid-read would.
class FailingCursor : public RowsCursor {
public:
    using RowsCursor::RowsCursor;
    void next() override
    {
        // The count goes up before the test, so the first four moves work and the fifth throws.
        // Equality makes it fail once only; moves after that go on to the base class.
        if (++moves_ == 5)
            throw std::runtime_error("connection lost while reading");
        RowsCursor::next();
    }

private:
    int moves_ = 0;
};
}  // namespace

TEST(Layout, DatasetErrorsPassThroughAndMissingDatasetsAreNamed)
{
    Report r = listing();
    FailingCursor failing({"NAME"}, {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}});
    try {
        run(r, {{"rows", &failing}});
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The exact text shows that the cursor's own error reaches the caller without being
        // wrapped or reworded.
        EXPECT_STREQ(e.what(), "connection lost while reading");
    }
    Report other = listing();
    try {
        // The source is registered as "lines" while the report asks for "rows". The lookup fails
        // on the name, so it does not matter that this cursor has already been used.
        run(other, {{"lines", &failing}});
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "Report \"Listing\" has no dataset \"rows\"");
    }
}
