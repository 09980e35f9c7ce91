// One placement rule for every rendition: a line prints its texts one after
// another, each character at its own pitch, so a wider text pushes the next
// one right, after a blank, instead of printing over it; a line where nothing
// runs into the next text lands exactly on its columns.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/textprinter/escp_encoder.h"
#include "platform/textprinter/line_placement.h"
#include "platform/textprinter/page_renderer.h"
#include "support/escp_decoder.h"
#include "support/qt_app.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;
using test::Placement;

namespace {

struct LineCase {
    const char* name;
    std::vector<Placement> texts;
    // Expected start of each text, in 1/360 in, in placement order.
    std::vector<int> starts;
};

// 20 cpi default: a column is 18 units.
const LineCase kLines[] = {
    {"texts apart keep their columns", {{1, 5, "ABC"}, {1, 48, "5102"}, {2, 1, "X"}}, {72, 846, 0}},
    {"a 17 cpi text pushes the next one", {{1, 5, "0123456789", 64}, {1, 12, "5102"}}, {72, 72 + 210 + 18}},
    {"12 cpi leader pushes its amount",
     {{1, 8, "A TRANSPORTAR....", 32}, {1, 10, "  12,50", 32}},
     {126, 126 + 17 * 30 + 18}},
    {"expanded doubles the width", {{1, 1, "AB", 8}, {1, 3, "C"}}, {0, 72 + 18}},
    {"ending exactly at the next column is not a shift", {{1, 1, "ABCD"}, {1, 5, "E"}}, {0, 72}},
    {"placed out of order, printed by column", {{1, 4, "DEF"}, {1, 1, "ABCDE"}}, {90 + 18, 0}},
    {"one column twice: placement order", {{1, 3, "FIRST"}, {1, 3, "SECOND"}}, {36, 36 + 90 + 18}},
    {"a text past the page's width stays whole", {{1, 55, "0123456789"}, {1, 58, "Z"}}, {972, 972 + 180 + 18}},
    {"an empty text pushes nothing", {{1, 1, "ABCD"}, {1, 2, ""}, {1, 3, "E"}}, {0, 72, 72 + 18}},
};

class LinePlacement : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePlacement, TextsFollowOneAnotherAcrossTheLine)
{
    const LineCase& c = GetParam();
    TRDprint printer;
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 60;
    const PrintJob job = buildJob(printer, {c.texts});
    const std::vector<TextPlacement> placed = placeTexts(job.pages[0], job.geometry);
    ASSERT_EQ(placed.size(), c.starts.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const PlacedText& t = job.pages[0].texts[i];
        EXPECT_EQ(placed[i].start, c.starts[i]) << "text " << i;
        EXPECT_EQ(placed[i].end, placed[i].start + int(t.text.size()) * characterUnits(t.styles, Pitch::Cpi20));
        EXPECT_EQ(placed[i].shifted, placed[i].start != columnUnits(t.column, Pitch::Cpi20));
    }

    // The printer bytes, read back, strike every character where the rule
    // says and never one over another.
    const auto struck = tavro::test::decodeEscP(encodeEscP(job));
    size_t next = 0;
    for (size_t index : printOrder(job.pages[0])) {
        const PlacedText& t = job.pages[0].texts[index];
        const int w = characterUnits(t.styles, Pitch::Cpi20);
        for (int k = 0; k < int(t.text.size()); ++k) {
            if (t.text.at(k) == u' ')
                continue;  // a blank leaves no ink
            ASSERT_LT(next, struck.size());
            EXPECT_EQ(struck[next].byte, t.text.at(k).toLatin1());
            EXPECT_EQ(struck[next].line, t.row);
            EXPECT_EQ(struck[next].start, placed[index].start + k * w) << t.text.toStdString() << " character " << k;
            ++next;
        }
    }
    EXPECT_EQ(next, struck.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, LinePlacement, ::testing::ValuesIn(kLines), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(LinePlacementBytes, APushedTextGetsNoMoveBackLeft)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 60;
    // Column 5 + 40 characters at 17 cpi ends past column 48.
    const PrintJob job = buildJob(printer, {{{1, 5, "VENDA DE MERCADORIA ADQUIRIDA OU RECEBID", 64}, {1, 48, "5102"}}});
    const QByteArray bytes = encodeEscP(job);
    const QByteArray after = bytes.mid(bytes.indexOf("RECEBID") + 7);
    // 17 cpi off again, a blank, then the code: no ESC $ in between.
    EXPECT_TRUE(after.startsWith(QByteArray("\x1B\x4D\x0F"
                                            " 5102",
                                            8)))
        << after.toHex(' ').toStdString();
}

TEST(LinePlacementBytes, SeventeenCpiDefaultReachesColumnsWithSpacesAndNeverGoesBack)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 60;
    printer.FonteTamanhoPadrao = TRDprint::TamanhoFonte::S17cpp;
    const PrintJob job = buildJob(printer, {{{1, 3, "WIDE", 16}, {1, 5, "NEXT"}, {1, 20, "FAR"}}});
    const auto struck = tavro::test::decodeEscP(encodeEscP(job));
    ASSERT_EQ(struck.size(), 11u);
    EXPECT_EQ(struck[0].start, 2 * 21);
    EXPECT_EQ(struck[4].start, 2 * 21 + 4 * 36 + 21);  // a blank after WIDE at 10 cpi
    EXPECT_EQ(struck[8].start, 19 * 21);               // FAR at its own column
    for (size_t i = 1; i < struck.size(); ++i)
        EXPECT_GE(struck[i].start, struck[i - 1].end);
}

// The drawing of a page follows the same rule: a pushed text's ink starts
// after the ink of the text that pushed it.
TEST(LinePlacementDrawing, PushedTextIsDrawnAfterTheWiderOne)
{
    tavro::test::qtApp();
    TRDprint printer;
    printer.TamanhoQteLinhas = 3;
    printer.TamanhoQteColunas = 60;
    const PrintJob job = buildJob(printer, {{{1, 1, "MMMMMMMMMM", 32}, {1, 12, "MMMM"}}});
    constexpr double kPixelsPerPoint = 4.0;
    const PageRenderer renderer(job);
    const QSizeF grid = renderer.gridSizePoints(0) * kPixelsPerPoint;
    const auto inkColumns = [&](const PrintJob& drawn) {
        QImage image(grid.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer(drawn).render(painter, 0, QPointF(0, 0), kPixelsPerPoint);
        painter.end();
        std::vector<bool> ink(size_t(image.width()), false);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink[size_t(x)] = true;
        return ink;
    };
    // 10 characters at 12 cpi end at 60 pt; column 12 at 20 cpi starts at 39.6 pt.
    const std::vector<bool> ink = inkColumns(job);
    const int wideEnd = int(60 * kPixelsPerPoint);
    bool before = false;
    bool after = false;
    for (int x = 0; x < int(ink.size()); ++x) {
        if (ink[size_t(x)] && x < wideEnd - 8)
            before = true;
        if (ink[size_t(x)] && x > wideEnd + 2)
            after = true;
    }
    EXPECT_TRUE(before);
    EXPECT_TRUE(after);
    // No ink from the pushed text drawn back over the wide one.
    int lastWide = -1;
    for (int x = 0; x < wideEnd; ++x)
        if (ink[size_t(x)])
            lastWide = x;
    int firstPushed = -1;
    for (int x = wideEnd; x < int(ink.size()) && firstPushed < 0; ++x)
        if (ink[size_t(x)])
            firstPushed = x;
    ASSERT_GE(firstPushed, 0);
    EXPECT_GT(firstPushed, lastWide);
    // One blank cell (3.6 pt) after the wide text's end.
    constexpr double kCellPx = 3.6 * kPixelsPerPoint;
    EXPECT_GE(firstPushed, wideEnd + kCellPx - 2);
    EXPECT_LT(firstPushed, wideEnd + 2 * kCellPx);
}

TEST(LinePlacementDrawing, ALinePastThePageWidensTheGridInsteadOfBeingCut)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 3;
    printer.TamanhoQteColunas = 10;
    const PrintJob job = buildJob(printer, {{{1, 5, "0123456789"}}, {{1, 1, "SHORT"}}});
    const PageRenderer renderer(job);
    EXPECT_NEAR(renderer.gridSizePoints(0).width(), 14 * 3.6, 1e-9);
    EXPECT_NEAR(renderer.gridSizePoints(1).width(), 10 * 3.6, 1e-9);
}

}  // namespace
