/*
 * Turns the text of an invoice option, or the contents of the file it names after '@', into a list
 * of distinct numbers. Both sources go through one parser and differ in how items are separated.
 * The first bad item stops the parsing with an error, and numbers read before it stay in the list,
 * so callers must look at the error first.
 */
#include "host/cli/invoice_list.h"

#include "host/cli/command_line.h"

#include <unordered_set>

#include <QFile>
#include <QRegularExpression>

namespace tavro::host::cli {

namespace {

// Zero, negatives and a leading plus are refused along with text that is no number; values beyond
// 64 bits clear ok.
bool readNumber(const QString& text, long long& number)
{
    bool ok = false;
    number = text.toLongLong(&ok);
    return ok && number > 0 && !text.startsWith(u'+');
}

// Reads the items of a list; `source` names where they came from in messages.
InvoiceList parseItems(const QString& text, const QString& source, bool commasOnly)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    InvoiceList list;
    std::unordered_set<long long> seen;
    // With commas only, "1,,2" yields an empty item that is refused below, and "10 - 12" stays one
    // range. In a file, runs of separators collapse, so the same range must be written without
    // blanks.
    const QStringList items = commasOnly ? text.split(u',') : text.split(separators, Qt::SkipEmptyParts);
    if (items.isEmpty()) {
        list.error = QStringLiteral("%1 holds no invoice number").arg(source);
        return list;
    }
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty()) {
            list.error = QStringLiteral("%1 has an empty item").arg(source);
            return list;
        }
        long long first = 0;
        long long last = 0;
        const qsizetype dash = item.indexOf(u'-');
        // A single number is read into both ends and becomes a range of one. A leading dash, as in
        // "-5", leaves the left side empty and is refused.
        const bool read =
            dash < 0 ? readNumber(item, first) && readNumber(item, last)
                     : readNumber(item.left(dash).trimmed(), first) && readNumber(item.mid(dash + 1).trimmed(), last);
        if (!read) {
            list.error = QStringLiteral("%1: '%2' is not an invoice number or a range N-M")
                             .arg(source, CommandLine::echoed(item));
            return list;
        }
        if (last < first) {
            list.error =
                QStringLiteral("%1: the range '%2' ends before it starts").arg(source, CommandLine::echoed(item));
            return list;
        }
        // The difference is one less than the count: 1-1000000 gives 999999 and passes, 1-1000001
        // gives 1000000 and is refused.
        if (last - first >= kMaxInvoicesInRange) {
            list.error = QStringLiteral("the range '%1' in %2 holds more than %3 invoices")
                             .arg(CommandLine::echoed(item), source)
                             .arg(kMaxInvoicesInRange);
            return list;
        }
        // "3,1-4" gives 3, 1, 2, 4: the set drops the second 3 and the vector keeps the order of
        // first appearance.
        for (long long number = first; number <= last; ++number)
            if (seen.insert(number).second)
                list.numbers.push_back(number);
    }
    return list;
}

}  // namespace

InvoiceList parseInvoiceList(const QString& text)
{
    if (!text.startsWith(u'@'))
        return parseItems(text, QStringLiteral("--invoices"), true);
    const QString path = text.mid(1);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        InvoiceList list;
        list.error = QStringLiteral("cannot read the invoice list '%1': %2")
                         .arg(path, path.isEmpty() ? QStringLiteral("no file named") : file.errorString());
        return list;
    }
    return parseItems(QString::fromUtf8(file.readAll()), QStringLiteral("'%1'").arg(path), false);
}

}  // namespace tavro::host::cli
