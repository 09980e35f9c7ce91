/*
 * Checks how renderPlainText turns a job into lines of text. The jobs come from buildJob, and the
 * whole result is compared, so blank lines, trailing blanks and page breaks all matter.
 */
#include <gtest/gtest.h>

#include "platform/textprinter/text_output.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

// Rows 1 and 3 come out as blank lines, which keeps the texts below them at their height, but a
// page stops at its last row with ink: row 4 here, not row 10. The W of WORLD stands in column 9,
// just where THERE starts. The text at column 18 is written in full although the page has 20
// columns.
TEST(PlainText, CellsOverwriteTrimAndPagesAreSeparatedByFormFeed)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 20;
    const PrintJob job = buildJob(printer, {
                                               {
                                                   {2, 3, "HELLO WORLD"},
                                                   {2, 9, "THERE"},  // overwrites WORLD
                                                   {4, 1, "abcdef"},
                                                   {4, 3, " "},    // a blank overwrites too
                                                   {7, 4, "   "},  // blank row at the bottom: dropped
                                               },
                                               {},  // an empty page keeps its place
                                               {
                                                   {1, 1, "X"},
                                                   {1, 3, "YY", 8 | 1},  // styles are dropped, one character a cell
                                                   {1, 18, "long past the last column"},
                                               },
                                           });
    EXPECT_EQ(renderPlainText(job).toStdString(), "\n"
                                                  "  HELLO THERE\n"
                                                  "\n"
                                                  "ab def\n"
                                                  "\f\n"
                                                  "\f\n"
                                                  "X YY             long past the last column\n");
}

// Placement order decides, not position: A comes after zzzz and replaces its second character,
// while the row 1 text between them changes nothing.
TEST(PlainText, LaterTextsWinWhateverTheirRowOrder)
{
    TRDprint printer;
    const PrintJob job = buildJob(printer, {{{3, 1, "zzzz"}, {1, 1, "top"}, {3, 2, "A"}}});
    EXPECT_EQ(renderPlainText(job).toStdString(), "top\n\nzAzz\n");
}

TEST(PlainText, AJobWithoutTextsIsEmpty)
{
    TRDprint printer;
    // QString treats null and empty as equal, so either result passes; a lone line break would
    // not.
    EXPECT_EQ(renderPlainText(buildJob(printer, {{}})), QString());
}

}  // namespace
