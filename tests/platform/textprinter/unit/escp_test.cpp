/*
 * Builds print jobs through TRDprint, encodes them with encodeEscP and compares the result byte
 * for byte with sequences written out by hand. Both sides go through hex, so a failure shows
 * readable byte pairs instead of control characters. The jobs cover pitch and style changes,
 * ordering within a row, page ends, columns reached by absolute moves or by spaces, and the
 * replacement of characters the printer must not get.
 */
#include <gtest/gtest.h>

#include "platform/textprinter/escp_encoder.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

// Takes ints so that a list can hold byte values up to 0xFF without a narrowing error; the cast
// reduces each one to a char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

std::string hex(const QByteArray& data)
{
    return data.toHex(' ').toStdString();
}

TEST(EscP, JobWithPitchAndStyleChanges)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteColunas = 175;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    printer.FonteTamanhoPadrao = TRDprint::TamanhoFonte::S20cpp;
    // Row 3 and page 2 are placed right to left on purpose: the expected bytes have them by
    // ascending column.
    const PrintJob job = buildJob(printer, {
                                               {{1, 1, "AB"}, {3, 5, "X", 1 | 32}, {3, 2, "Y", 8}},
                                               {{2, 100, "W"}, {2, 10, "Z", 4 | 2}},
                                           });

    QByteArray expected;
    expected += bytes({0x1B, 0x40});        // initialise
    expected += bytes({0x1B, 0x30});        // 8 lpi
    expected += bytes({0x1B, 0x43, 96});    // page of 96 lines
    expected += bytes({0x1B, 0x4D, 0x0F});  // 20 cpi: elite + condensed
    // page 1, row 1
    expected += bytes({0x1B, 0x24, 0, 0}) + "AB";
    // row 3: CR and two line feeds, then by column
    expected += bytes({0x0D, 0x0A, 0x0A});
    expected += bytes({0x1B, 0x24, 3, 0});  // column 2 = 3/60 in at 20 cpi
    expected += bytes({0x1B, 0x57, 1}) + "Y" + bytes({0x1B, 0x57, 0});
    // The move is absolute from the left edge: (5 - 1) * 3 = 12 sixtieths of an inch. Y, doubled
    // to two cells, ends at column 4 and does not push X.
    expected += bytes({0x1B, 0x24, 12, 0});  // column 5
    expected += bytes({0x12, 0x1B, 0x4D});   // 12 cpi, condensed off
    expected += bytes({0x1B, 0x45}) + "X" + bytes({0x1B, 0x46});
    expected += bytes({0x1B, 0x4D, 0x0F});  // back to 20 cpi
    expected += bytes({0x0D, 0x0C});
    // page 2, row 2
    expected += bytes({0x0D, 0x0A});
    expected += bytes({0x1B, 0x24, 27, 0});  // column 10
    expected += bytes({0x1B, 0x34, 0x1B, 0x2D, 1}) + "Z" + bytes({0x1B, 0x2D, 0, 0x1B, 0x35});
    // 99 * 3 = 297 = 0x129, sent low byte first.
    expected += bytes({0x1B, 0x24, 0x29, 0x01});  // column 100 = 297/60 in
    expected += "W";
    expected += bytes({0x0D, 0x0C});

    EXPECT_EQ(hex(encodeEscP(job)), hex(expected));
}

TEST(EscP, SeventeenCpiColumnsAreReachedWithSpaces)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 200;  // beyond what ESC C can say: no page length
    printer.FonteTamanhoPadrao = TRDprint::TamanhoFonte::S17cpp;
    const PrintJob job = buildJob(printer, {{{1, 4, "Q"}, {1, 2, "P", 16}}});

    QByteArray expected = bytes({0x1B, 0x40, 0x1B, 0x32, 0x1B, 0x50, 0x0F});
    // A 17 cpi column is 21/360 in, which is no whole number of sixtieths, so one space at the
    // default pitch leads to column 2 before P switches to 10 cpi.
    expected += bytes({0x0D}) + " " + bytes({0x12, 0x1B, 0x50}) + "P" + bytes({0x1B, 0x50, 0x0F});
    // The carriage return restarts the count at the left edge, because P's 36 units are no
    // multiple of 21. P ends at 21 + 36 = 57, before column 4 at 63, so Q is not pushed.
    expected += bytes({0x0D}) + "   Q";
    expected += bytes({0x0D, 0x0C});
    EXPECT_EQ(hex(encodeEscP(job)), hex(expected));
}

// Condensed is cancelled with 0x12 ahead of the pitches that do without it; 17 and 20 cpi select
// 10 or 12 cpi first and then add condensed with 0x0F.
TEST(EscP, DefaultPitchBytesPutThePitchCommandFirst)
{
    const struct {
        Pitch pitch;
        QByteArray bytes;
    } table[] = {
        {Pitch::Cpi10, bytes({0x12, 0x1B, 0x50})}, {Pitch::Cpi12, bytes({0x12, 0x1B, 0x4D})},
        {Pitch::Cpi15, bytes({0x12, 0x1B, 0x67})}, {Pitch::Cpi17, bytes({0x1B, 0x50, 0x0F})},
        {Pitch::Cpi20, bytes({0x1B, 0x4D, 0x0F})},
    };
    for (const auto& c : table)
        EXPECT_EQ(hex(escpPitchBytes(c.pitch)), hex(c.bytes));
}

TEST(EscP, AccentsAndControlCharactersNeverReachThePrinterRaw)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 6;
    printer.FonteTamanhoPadrao = TRDprint::TamanhoFonte::S10cpp;
    const PrintJob job = buildJob(printer, {{{1, 2, "Ção\x1b@"}}});
    // Accents fall back to their base letters and the escape character becomes a blank, one byte
    // per character, so later columns stay put. Passed through, the escape and the @ would reset
    // the printer.
    const QByteArray expected = bytes({0x1B, 0x40, 0x1B, 0x32, 0x1B, 0x43, 6, 0x12, 0x1B, 0x50}) +
                                bytes({0x1B, 0x24, 6, 0}) + "Cao @" + bytes({0x0D, 0x0C});
    EXPECT_EQ(hex(encodeEscP(job)), hex(expected));
}

}  // namespace
