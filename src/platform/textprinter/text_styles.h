#pragma once
// Style set of a placed text, by the bit values the layouts pass, and the
// geometry enums a job is measured in.
#include <QFlags>

namespace tavro::textprinter {

enum class TextStyle : unsigned {
    Bold = 1,
    Italic = 2,
    Underline = 4,
    Expanded = 8,  // double width
    Cpi10 = 16,
    Cpi12 = 32,
    Cpi17 = 64,
    Cpi20 = 128,
    Cpi15 = 256,
};
Q_DECLARE_FLAGS(TextStyles, TextStyle)

// Every bit a style set may carry; anything else is ignored at placement.
inline constexpr unsigned kAllStyleBits = 511;

enum class Pitch { Cpi10, Cpi12, Cpi15, Cpi17, Cpi20 };
enum class LinesPerInch { Six = 6, Eight = 8 };

// 17 cpi is condensed pica: 120/7 characters per inch.
double charactersPerInch(Pitch pitch);
int linesPerInchValue(LinesPerInch lpi);

// The pitch a style set asks for, or the job's default when it names none.
// Several pitch bits in one set: the lowest bit value wins.
Pitch effectivePitch(TextStyles styles, Pitch defaultPitch);

// The pitch bit of a pitch (Cpi10 -> 16 ...).
TextStyle pitchStyle(Pitch pitch);

}  // namespace tavro::textprinter

Q_DECLARE_OPERATORS_FOR_FLAGS(tavro::textprinter::TextStyles)
