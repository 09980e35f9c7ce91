/*
 * Splits a display pattern in one pass that remembers which quote character is open.
 */
#include "platform/spreadsheet/number_pattern.h"

namespace tavro::spreadsheet {

QStringList numberPatternSections(const QString& pattern)
{
    QStringList out{QString()};
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out.append(QString());
            continue;
        }
        // Quotes stay in the text: 0;"a;b" gives 0 and "a;b".
        out.last() += c;
    }
    return out;
}

}  // namespace tavro::spreadsheet
