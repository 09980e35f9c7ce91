#pragma once
// A temporary name beside a target file for writers that open a path
// themselves: created empty and exclusively, renamed over the target by
// commit(), removed by the destructor unless committed.
#include <QString>

namespace tavro::spreadsheet::detail {

class TemporaryTarget {
public:
    explicit TemporaryTarget(const QString& target);
    ~TemporaryTarget();
    TemporaryTarget(const TemporaryTarget&) = delete;
    TemporaryTarget& operator=(const TemporaryTarget&) = delete;

    const QString& path() const { return path_; }
    // Flushes the temporary to disk and renames it over the target; throws
    // SpreadsheetError naming the cause.
    void commit();

private:
    QString target_;
    QString path_;
    bool committed_ = false;
};

// The system's text for an errno value.
QString systemErrorText(int errnum);

}  // namespace tavro::spreadsheet::detail
