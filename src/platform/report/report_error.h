#pragma once
// The one error type of the report platform: a malformed report (unknown band,
// element or dataset), a failed output (unwritable file, printer that refuses
// the job) or a picture that cannot be read. Lives in the shared platform
// library so host and plug-in see the same type information.
#include <stdexcept>
#include <string>

#include <QString>

namespace tavro::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The user cancelled a long layout or output.
class ReportCancelled : public ReportError {
public:
    ReportCancelled() : ReportError(QStringLiteral("Report cancelled")) {}
};

}  // namespace tavro::report
