#pragma once
// The one error type of the text printer: job state misuse and output failures
// (unwritable file, unknown CUPS queue, refused job). Lives in the shared
// platform library so host and plug-in see the same type information.
#include <stdexcept>
#include <string>

#include <QString>

namespace tavro::textprinter {

class TextPrinterError : public std::runtime_error {
public:
    explicit TextPrinterError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

}  // namespace tavro::textprinter
