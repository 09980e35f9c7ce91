/*
 * Draws a company's logo pixel by pixel and returns it as a complete BMP file in memory.
 * companyLogo() picks a colour from the code and a glyph from the name's first letter, writes the
 * headers through put16() and put32(), then appends the rows. Nothing is kept between calls, so
 * the same code and initial give the same bytes.
 */
#include "host/demo/logo.h"

#include <cstdint>

namespace tavro::host::demo {

namespace {

// 5 x 7 glyphs, one row per byte, bit 4 the leftmost pixel.
struct Glyph {
    char letter;
    uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
};

// Ignores case. A character outside Latin-1 becomes 0 in toLatin1(), matches no entry and ends at
// the fallback.
const Glyph& glyphFor(QChar c)
{
    const char l = c.toUpper().toLatin1();
    for (const Glyph& g : kGlyphs)
        if (g.letter == l)
            return g;
    // Index 5 is the '?' entry, so a glyph inserted before it must move this index too.
    return kGlyphs[5];
}

// Low byte first, as BMP requires, whatever the machine's own byte order.
void put16(QByteArray& b, uint16_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray companyLogo(int companyCode, const QString& name)
{
    constexpr int width = 96, height = 48, scale = 5;
    const uint8_t palette[][3] = {
        {0x1F, 0x4E, 0x79}, {0x8B, 0x1E, 0x1E}, {0x1E, 0x6B, 0x3A}, {0x6A, 0x3D, 0x9A}, {0xC0, 0x6A, 0x00}};
    // Codes 1 to 5 take colours 0 to 4 and code 6 starts again at 0; zero and negative codes take
    // the first, which keeps the index from going negative.
    const uint8_t* colour = palette[(companyCode > 0 ? companyCode - 1 : 0) % 5];
    const Glyph& glyph = glyphFor(name.isEmpty() ? QChar('?') : name.at(0));

    // BMP rows are padded to a multiple of 4 bytes. Here 96 * 3 = 288 already is one, so the image
    // takes 288 * 48 = 13824 bytes.
    const int rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageSize = uint32_t(rowBytes * height);
    QByteArray bmp;
    bmp.reserve(int(54 + imageSize));
    bmp.append("BM", 2);
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels start there and
    // the file has 13878 bytes.
    put32(bmp, 54 + imageSize);
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, width);
    put32(bmp, height);
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, imageSize);
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);

    const int glyphLeft = 8, glyphTop = (height - 7 * scale) / 2;
    for (int y = height - 1; y >= 0; --y) {  // bottom-up rows
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            uint8_t r = 0xFF, g = 0xFF, b = 0xFF;
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const int gx = (x - glyphLeft) / scale, gy = (y - glyphTop) / scale;
            // The lower bounds are tested first because division truncates towards zero: x = 4
            // would also give gx = 0. They also keep the row index and the shift from going
            // negative.
            const bool inGlyph = x >= glyphLeft && y >= glyphTop && gx < 5 && gy < 7 && (glyph.rows[gy] & (0x10 >> gx));
            // Diagonal bands six units wide, right of the glyph, which ends at x = 32: x + y from
            // 48 to 53 is painted, 54 to 59 is not.
            const bool stripe = x > 40 && ((x + y) / 6) % 2 == 0 && y > 10 && y < height - 10;
            if (border || inGlyph || stripe) {
                r = colour[0];
                g = colour[1];
                b = colour[2];
            }
            // BMP stores each pixel as blue, green, red.
            row.append(char(b));
            row.append(char(g));
            row.append(char(r));
        }
        while (row.size() < rowBytes)
            row.append('\0');
        bmp.append(row);
    }
    return bmp;
}

}  // namespace tavro::host::demo
