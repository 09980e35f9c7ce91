#pragma once
// Reads an ESC/P stream back as a dot-matrix printer would run it: where the
// head is when each character is struck, in 1/360 in from the left margin.
// Only the commands the encoder sends are understood; any other byte below
// 0x20 fails the decoding, so a stray command shows up in the test.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace tavro::test {

struct StruckCharacter {
    int page = 1;  // from 1
    int line = 1;  // from 1, the top of form
    int start = 0;
    int end = 0;  // start plus the character's width
    char byte = 0;
};

inline std::vector<StruckCharacter> decodeEscP(const QByteArray& data)
{
    std::vector<StruckCharacter> out;
    int page = 1, line = 1, head = 0;
    int base = 36;  // 10 cpi pica after ESC @
    bool condensed = false, expanded = false;
    const auto width = [&] {
        int w = base;
        if (condensed && base == 36)
            w = 21;  // 17.14 cpi
        else if (condensed && base == 30)
            w = 18;  // 20 cpi
        return expanded ? 2 * w : w;
    };
    const auto at = [&](qsizetype i) -> unsigned char {
        if (i >= data.size())
            throw std::runtime_error("ESC/P stream ends inside a command");
        return static_cast<unsigned char>(data.at(i));
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char b = at(i);
        if (b == 0x1B) {
            const unsigned char c = at(++i);
            switch (c) {
            case 0x40:  // initialise
                base = 36, condensed = expanded = false;
                break;
            case 0x30:
            case 0x32:  // line spacing
            case 0x45:
            case 0x46:  // bold
            case 0x34:
            case 0x35:  // italic
                break;
            case 0x43:  // page length
                ++i;
                break;
            case 0x2D:  // underline
                ++i;
                break;
            case 0x57:  // double width
                expanded = at(++i) == 1;
                break;
            case 0x50:
                base = 36;
                break;
            case 0x4D:
                base = 30;
                break;
            case 0x67:
                base = 24;
                break;
            case 0x0F:
                condensed = true;
                break;
            case 0x24: {  // absolute position, 1/60 in
                const int lo = at(++i);
                const int hi = at(++i);
                head = (lo + 256 * hi) * 6;
                break;
            }
            default:
                throw std::runtime_error("unknown ESC command " + std::to_string(c));
            }
        } else if (b == 0x0F) {
            condensed = true;
        } else if (b == 0x12) {
            condensed = false;
        } else if (b == '\r') {
            head = 0;
        } else if (b == '\n') {
            ++line;
        } else if (b == '\f') {
            ++page, line = 1, head = 0;
        } else if (b < 0x20) {
            throw std::runtime_error("unknown control byte " + std::to_string(b));
        } else {
            const int w = width();
            if (b != ' ')
                out.push_back({page, line, head, head + w, char(b)});
            head += w;
        }
    }
    return out;
}

}  // namespace tavro::test
