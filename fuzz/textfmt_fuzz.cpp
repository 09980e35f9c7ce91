// The fixed-width text functions keep their length promises on any text and
// width: accents fold one character to one, stripping leaves no blank at the
// ends and is idempotent, both paddings give the same width.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "textfmt/text_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 5000)
        return 0;
    using namespace tavro::textfmt;
    // The first two bytes are a signed width; the rest is the text.
    const int width = int(int16_t(uint16_t(data[0]) | uint16_t(data[1]) << 8)) % 2000;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    if (RemoveAcentos(text).size() != text.size())
        std::abort();
    const QString stripped = TiraEspacos(text);
    if (stripped.startsWith(u' ') || stripped.endsWith(u' ') || TiraEspacos(stripped) != stripped)
        std::abort();
    if (TiraEspacosDireita(TiraEspacosEsquerda(text)) != stripped)
        std::abort();
    if (Replica(u'-', width).size() != qMax(width, 0))
        std::abort();
    const QString left = PreencheEsquerda(text, width);
    const QString right = PreencheDireita(text, width);
    if (left.size() != right.size() || !left.endsWith(stripped) || !right.startsWith(stripped))
        std::abort();
    const qsizetype blanks = qMax<qsizetype>(width - text.size(), 0);
    if (left.size() != stripped.size() + blanks)
        std::abort();
    return 0;
}
