#pragma once
// A name=value parameter list as the database component keeps it; names are
// compared without regard to case.
#include <QString>
#include <QStringList>

namespace tavro::db {

class ConnectionParams {
public:
    ConnectionParams() = default;
    explicit ConnectionParams(QStringList lines) : lines_(std::move(lines)) {}

    const QStringList& lines() const { return lines_; }
    bool contains(const QString& name) const;
    // The value of the first line with that name; empty when there is none.
    QString value(const QString& name) const;
    // True for TRUE, YES, ON or 1 (any case).
    bool isTrue(const QString& name) const;

private:
    QStringList lines_;
};

}  // namespace tavro::db
