/*
 * Takes TRDprint through the life of a job. Settings are plain members that Abrir copies into a
 * new job; Imprime and ImpF then place texts on the current page, Novapagina starts another, and
 * Fechar ends the job and passes it to the output. The tests read currentJob while the job is open
 * and lastJob once it is closed. A parameterised suite walks the edges of the accepted cells, and
 * the closing tests pin down the style bits and the pitch they select.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/textprinter/text_printer_error.h"
#include "platform/textprinter/trdprint.h"
#include "test_support.h"

using namespace tavro::textprinter;

namespace {

class TRDprintTest : public ::testing::Test {
protected:
    // Jobs stay in memory by default; the test that needs a file sets Output itself before it
    // opens the job.
    void SetUp() override { test::useMemory(printer); }
    TRDprint printer;
};

TEST_F(TRDprintTest, StartsWithTheWindowDesignSettings)
{
    EXPECT_EQ(printer.TamanhoQteLinhas, 72);
    EXPECT_EQ(printer.TamanhoQteColunas, 170);
    EXPECT_EQ(printer.TamanhoQteLPP, TRDprint::LinhasPorPolegada::Seis);
    EXPECT_EQ(printer.FonteTamanhoPadrao, TRDprint::TamanhoFonte::S20cpp);
    EXPECT_FALSE(printer.OpcoesPreview.Preview);
    // The fixture has already switched this setting off in its own printer, so the default is read
    // from a fresh one.
    EXPECT_TRUE(TRDprint().MostrarProgresso);
}

TEST_F(TRDprintTest, OpenStartsAnEmptyJobAtPageOneWithTheCurrentGeometry)
{
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteColunas = 175;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    printer.FonteTamanhoPadrao = TRDprint::TamanhoFonte::S17cpp;
    printer.Abrir();
    const PrintJob& job = printer.currentJob();
    // The geometry holds rows, columns, line spacing and default pitch, in that order.
    EXPECT_EQ(job.geometry, (PageGeometry{96, 175, LinesPerInch::Eight, Pitch::Cpi17}));
    ASSERT_EQ(job.pageCount(), 1);
    EXPECT_TRUE(job.pages[0].texts.empty());
    EXPECT_EQ(job.droppedTexts, 0);
}

// The open job keeps the geometry it was opened with. Column 170 is still accepted after the
// member has changed to 165; the second Abrir picks up the new value, and the same column is then
// dropped.
TEST_F(TRDprintTest, GeometryChangesWaitForTheNextOpen)
{
    printer.Abrir();
    printer.TamanhoQteColunas = 165;
    printer.TamanhoQteLinhas = 100;
    printer.Imprime(1, 170, "kept: column 170 of the open job");
    EXPECT_EQ(printer.currentJob().geometry.columns, 170);
    EXPECT_EQ(printer.currentJob().droppedTexts, 0);
    printer.Fechar();

    printer.Abrir();
    printer.Imprime(1, 170, "dropped: past column 165");
    EXPECT_EQ(printer.currentJob().geometry.columns, 165);
    EXPECT_EQ(printer.currentJob().geometry.rows, 100);
    EXPECT_EQ(printer.currentJob().droppedTexts, 1);
}

// A text that is not kept must be missing from the page and counted in droppedTexts.
struct PlacementCase {
    int row;
    int column;
    bool kept;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// PlacementCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << "row " << c.row << ", column " << c.column << (c.kept ? " kept" : " dropped");
}

class PlacementEdges : public ::testing::TestWithParam<PlacementCase> {};

// A bad cell raises no error. With 170 columns, column 170 is kept and column 171 only raises the
// counter; in both cases the next text still lands on the page.
TEST_P(PlacementEdges, TextsOutsideTheAcceptedCellsAreDroppedAndTheJobGoesOn)
{
    const PlacementCase c = GetParam();
    TRDprint printer;
    test::useMemory(printer);
    printer.TamanhoQteColunas = 170;
    printer.Abrir();
    printer.ImpF(c.row, c.column, "T", TextStyle::Bold);
    printer.Imprime(2, 2, "after");  // the job goes on either way
    const PrintJob& job = printer.currentJob();
    const auto& texts = job.pages.at(0).texts;
    EXPECT_EQ(job.droppedTexts, c.kept ? 0 : 1);
    // Two texts when the case is kept, the tried one and "after", otherwise only "after". The size
    // is asserted because the elements are read next.
    ASSERT_EQ(texts.size(), c.kept ? 2u : 1u);
    if (c.kept) {
        EXPECT_EQ(texts[0], (PlacedText{c.row, c.column, TextStyle::Bold, "T"}));
    }
    EXPECT_EQ(texts.back().text, "after");
}

INSTANTIATE_TEST_SUITE_P(RowsAndColumns, PlacementEdges,
                         ::testing::Values(PlacementCase{0, 1, false}, PlacementCase{1, 1, true},
                                           PlacementCase{999, 1, true}, PlacementCase{1000, 1, false},
                                           PlacementCase{-3, 1, false}, PlacementCase{1, 0, false},
                                           PlacementCase{1, 170, true}, PlacementCase{1, 171, false},
                                           // below the page's rows but within 999: kept
                                           PlacementCase{73, 5, true}));

// The job must not sort by row: where texts overlap, the plain text output lets the later one win,
// so the order of placement carries meaning.
TEST_F(TRDprintTest, PagesKeepTextsInPlacementOrder)
{
    printer.Abrir();
    printer.Imprime(10, 5, "second row first");
    printer.Imprime(2, 40, "first row later");
    printer.Novapagina();
    printer.ImpF(1, 1, "page two", TextStyle::Expanded | TextStyle::Cpi12);
    printer.Fechar();

    // lastJob is an optional, so it is checked before it is dereferenced.
    ASSERT_TRUE(printer.lastJob().has_value());
    const PrintJob& job = *printer.lastJob();
    ASSERT_EQ(job.pageCount(), 2);
    EXPECT_EQ(job.pages[0].texts,
              (std::vector<PlacedText>{{10, 5, {}, "second row first"}, {2, 40, {}, "first row later"}}));
    EXPECT_EQ(job.pages[1].texts,
              (std::vector<PlacedText>{{1, 1, TextStyle::Expanded | TextStyle::Cpi12, "page two"}}));
}

// A mark known only at a document's end (its sheet count) goes on an earlier
// page of the open job; a page the job does not have is refused, a cell
// outside the page dropped as anywhere else.
TEST_F(TRDprintTest, TextsCanBePlacedOnAnEarlierPageOfTheOpenJob)
{
    printer.Abrir();
    printer.Imprime(1, 1, "one");
    printer.Novapagina();
    EXPECT_EQ(printer.currentPage(), 2);
    // The page number comes first and counts from 1, so page 1 is pages[0]. Placing there does not
    // disturb the text already on that page; the new one goes after it.
    printer.ImpFPagina(1, 2, 3, QStringLiteral("Folha 1/2"));
    printer.ImpFPagina(2, 2, 3, QStringLiteral("Folha 2/2"), TextStyle::Cpi12);
    // Column 999 lies past the 170 columns, so this is a dropped text and not an exception.
    printer.ImpFPagina(1, 2, 999, QStringLiteral("outside"));
    // With two pages open, 3 is the first number too high and 0 the first too low.
    EXPECT_THROW(printer.ImpFPagina(3, 1, 1, QStringLiteral("no such page")), TextPrinterError);
    EXPECT_THROW(printer.ImpFPagina(0, 1, 1, QStringLiteral("no such page")), TextPrinterError);
    const PrintJob& job = printer.currentJob();
    ASSERT_EQ(job.pageCount(), 2);
    EXPECT_EQ(job.pages[0].texts, (std::vector<PlacedText>{{1, 1, {}, "one"}, {2, 3, {}, "Folha 1/2"}}));
    EXPECT_EQ(job.pages[1].texts, (std::vector<PlacedText>{{2, 3, TextStyle::Cpi12, "Folha 2/2"}}));
    EXPECT_EQ(job.droppedTexts, 1);
    printer.Fechar();
    // The current page exists only while a job is open.
    EXPECT_THROW(printer.currentPage(), TextPrinterError);
}

TEST_F(TRDprintTest, TextsAreTransliteratedWhenPlaced)
{
    printer.Abrir();
    printer.Imprime(1, 1, QStringLiteral("Base Cálculo FRETE: nº 5, Inscrição"));
    // The conversion is already visible in the open job, so outputs get plain text from it. Here
    // one accented letter gives one character, which keeps the columns after it in place.
    EXPECT_EQ(printer.currentJob().pages[0].texts[0].text, "Base Calculo FRETE: no 5, Inscricao");
}

TEST_F(TRDprintTest, StyleBitsAreKeptAndUnknownBitsIgnored)
{
    printer.Abrir();
    printer.ImpF(1, 1, "a", TextStyles::fromInt(8 | 32));
    // 512 and 4096 lie above the highest style bit, 256, and are masked out, leaving 1. On the
    // line above, 8 | 32 is kept whole as 40.
    printer.ImpF(2, 1, "b", TextStyles::fromInt(1 | 512 | 4096));
    const auto& texts = printer.currentJob().pages[0].texts;
    EXPECT_EQ(texts[0].styles.toInt(), 40u);
    EXPECT_EQ(texts[1].styles.toInt(), 1u);
}

TEST_F(TRDprintTest, MisuseOfTheJobStateThrows)
{
    // Nothing has been opened yet, so these calls have no job to work on.
    EXPECT_THROW(printer.Imprime(1, 1, "x"), TextPrinterError);
    EXPECT_THROW(printer.Novapagina(), TextPrinterError);
    EXPECT_THROW(printer.Fechar(), TextPrinterError);
    EXPECT_THROW(printer.currentJob(), TextPrinterError);
    printer.Abrir();
    // A try block instead of EXPECT_THROW, because the message has to be read as well.
    try {
        printer.Abrir();
        FAIL() << "a second open must be refused";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains("already open")) << e.what();
    }
    EXPECT_TRUE(printer.isOpen());  // the first job is untouched
}

TEST_F(TRDprintTest, InvalidGeometryIsRefusedAtOpen)
{
    printer.TamanhoQteColunas = 0;
    EXPECT_THROW(printer.Abrir(), TextPrinterError);
    // A refused open must leave the printer closed, so the caller can correct the settings and
    // call Abrir again.
    EXPECT_FALSE(printer.isOpen());
}

TEST_F(TRDprintTest, CloseEndsTheJobEvenWhenTheOutputFails)
{
    QTemporaryDir dir;
    // The folder is never created, so the text file cannot be opened for writing when Fechar gets
    // to it.
    const QString path = dir.filePath("missing-folder/job.txt");
    printer.Output = TextPrinterOutput::textFile(path);
    printer.Abrir();
    printer.Imprime(1, 1, "x");
    try {
        printer.Fechar();
        FAIL() << "writing into a missing folder must fail";
    } catch (const TextPrinterError& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
    }
    // By the time the exception leaves Fechar, the job has been moved to lastJob and the printer
    // is closed. The texts are therefore not lost with the failed write, and a new job can be
    // opened.
    EXPECT_FALSE(printer.isOpen());
    ASSERT_TRUE(printer.lastJob().has_value());
    EXPECT_EQ(printer.lastJob()->pages[0].texts.size(), 1u);
    EXPECT_NO_THROW(printer.Abrir());
}

TEST(TextStyles, BitValuesAreTheOnesTheLayoutsPass)
{
    // Callers pass styles as plain integers through fromInt, so these numbers are a contract and
    // cannot be renumbered. They do not follow the pitch: 15 cpi has the highest bit, 256, above
    // 20 cpi with 128.
    const std::pair<TextStyle, unsigned> table[] = {
        {TextStyle::Bold, 1},     {TextStyle::Italic, 2},  {TextStyle::Underline, 4},
        {TextStyle::Expanded, 8}, {TextStyle::Cpi10, 16},  {TextStyle::Cpi12, 32},
        {TextStyle::Cpi17, 64},   {TextStyle::Cpi20, 128}, {TextStyle::Cpi15, 256},
    };
    for (const auto& [style, bits] : table)
        EXPECT_EQ(TextStyles(style).toInt(), bits);
}

// The default passed in is 17 cpi. 1 | 8 sets bold and expanded but no pitch, so the default
// applies; 32 | 128 asks for both 12 and 20 cpi and gives 12.
TEST(TextStyles, EffectivePitchFollowsTheSetOrTheDefault)
{
    const struct {
        unsigned bits;
        Pitch expected;
    } table[] = {
        {0, Pitch::Cpi17},   {1 | 8, Pitch::Cpi17}, {16, Pitch::Cpi10},       {32, Pitch::Cpi12}, {64, Pitch::Cpi17},
        {128, Pitch::Cpi20}, {256, Pitch::Cpi15},   {32 | 128, Pitch::Cpi12},  // several: the lowest bit wins
    };
    for (const auto& c : table)
        EXPECT_EQ(effectivePitch(TextStyles::fromInt(c.bits), Pitch::Cpi17), c.expected) << c.bits;
    // The pitch called 17 is really 120 / 7 characters an inch, which makes a cell 72 / 17.142857
    // = 4.2 points wide.
    EXPECT_NEAR(charactersPerInch(Pitch::Cpi17), 17.142857, 1e-6);
}

}  // namespace
