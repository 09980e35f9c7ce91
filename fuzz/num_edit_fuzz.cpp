// The numeric edit's key filter over any run of keys from an empty edit: the
// text stays a number the edit can read back (digits, one decimal separator
// with no more decimals than the edit has, a sign only in front), the caret
// and selection stay inside the text, and a typed key replaces exactly the
// selection.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "platform/ui/num_edit.h"

namespace {

using namespace tavro::ui::numedit;

// The keys a user reaches, printable ones that must be refused included.
constexpr char16_t kKeys[] = {u'0',   u'1', u'5', u'9', u'-', u',', u'.',      kBackspace, kCopy,
                              kPaste, kCut, u'a', u' ', u'+', u'e', u'\u00e9', u'\u0663'};

bool wellFormed(const QString& text, int decimals, QChar separator)
{
    int separators = 0;
    int decimalDigits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'-') {
            if (i != 0)
                return false;
        } else if (c == separator) {
            if (++separators > 1 || decimals == 0)
                return false;
        } else if (c >= u'0' && c <= u'9') {
            decimalDigits += separators;
        } else {
            return false;
        }
    }
    return decimalDigits <= decimals;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4000)
        return 0;
    const int decimals = data[0] % 5;
    const QChar separator = data[1] % 2 ? u',' : u'.';
    EditState state;
    for (size_t i = 2; i < size; ++i) {
        const uint8_t byte = data[i];
        if (byte >= 0xC0) {
            // A click or a drag: a new caret and selection within the text.
            const int len = int(state.text.size());
            state.selStart = (byte & 0x3F) % (len + 1);
            state.selLength = i + 1 < size ? int(data[++i]) % (len - state.selStart + 1) : 0;
            continue;
        }
        const QChar key(kKeys[byte % (sizeof kKeys / sizeof kKeys[0])]);
        const KeyResult r = filterKey(state, key, decimals, separator);
        const EditState& next = r.state;
        if (next.selStart < 0 || next.selLength < 0 || next.selStart + next.selLength > next.text.size())
            std::abort();
        switch (r.verdict) {
        case Verdict::Refused:
        case Verdict::PassedOn:
            if (next != state)
                std::abort();
            break;
        case Verdict::Typed: {
            const QChar typed = key == u',' || key == u'.' ? separator : key;
            if (next.text[next.selStart - 1] != typed || next.selLength != 0)
                std::abort();
            break;
        }
        case Verdict::Consumed:
            break;
        }
        if (r.verdict == Verdict::Typed || r.verdict == Verdict::Consumed) {
            if (!wellFormed(next.text, decimals, separator))
                std::abort();
            // What the filter lets through reads back as a number.
            const double value = parseValue(next.text, separator);
            if (value != value)
                std::abort();
        }
        state = next;
        if (r.verdict == Verdict::PassedOn && key == QChar(kBackspace)) {
            // The edit's own Backspace: the selection, or the character before the caret.
            if (state.selLength > 0) {
                state.text.remove(state.selStart, state.selLength);
            } else if (state.selStart > 0) {
                state.text.remove(--state.selStart, 1);
            }
            state.selLength = 0;
        }
    }
    return 0;
}
