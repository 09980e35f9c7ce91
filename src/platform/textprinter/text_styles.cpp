/*
 * Converts between the pitch enum, its style bits and the numbers used for measuring. The switches
 * name each enum value; the returns after them serve only a value cast from outside the enum.
 */
#include "platform/textprinter/text_styles.h"

namespace tavro::textprinter {

double charactersPerInch(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return 10.0;
    case Pitch::Cpi12:
        return 12.0;
    case Pitch::Cpi15:
        return 15.0;
    case Pitch::Cpi17:
        // About 17.14, so 7 inches hold exactly 120 characters.
        return 120.0 / 7.0;
    case Pitch::Cpi20:
        return 20.0;
    }
    return 10.0;
}

int linesPerInchValue(LinesPerInch lpi)
{
    return lpi == LinesPerInch::Eight ? 8 : 6;
}

Pitch effectivePitch(TextStyles styles, Pitch defaultPitch)
{
    // The tests follow the bit values, not the pitch order, which is why 15 cpi (256) comes last:
    // a set with 32 and 256 gives 12 cpi.
    if (styles.testFlag(TextStyle::Cpi10))
        return Pitch::Cpi10;
    if (styles.testFlag(TextStyle::Cpi12))
        return Pitch::Cpi12;
    if (styles.testFlag(TextStyle::Cpi17))
        return Pitch::Cpi17;
    if (styles.testFlag(TextStyle::Cpi20))
        return Pitch::Cpi20;
    if (styles.testFlag(TextStyle::Cpi15))
        return Pitch::Cpi15;
    return defaultPitch;
}

TextStyle pitchStyle(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return TextStyle::Cpi10;
    case Pitch::Cpi12:
        return TextStyle::Cpi12;
    case Pitch::Cpi15:
        return TextStyle::Cpi15;
    case Pitch::Cpi17:
        return TextStyle::Cpi17;
    case Pitch::Cpi20:
        return TextStyle::Cpi20;
    }
    return TextStyle::Cpi10;
}

}  // namespace tavro::textprinter
