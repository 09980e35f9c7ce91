#pragma once
// The invoice numbers a command is given: "10001,10005", ranges "10001-10500"
// and "@FILE" (numbers and ranges separated by commas, blanks or new lines).
#include <vector>

#include <QString>

namespace tavro::host::cli {

struct InvoiceList {
    std::vector<long long> numbers;  // in the order given, repeats removed
    QString error;                   // why the text was refused; empty when it was read
};

// A range may hold at most this many numbers, so a slip of the finger
// ("1-999999999") is refused instead of filling the memory.
inline constexpr long long kMaxInvoicesInRange = 1'000'000;

InvoiceList parseInvoiceList(const QString& text);

}  // namespace tavro::host::cli
