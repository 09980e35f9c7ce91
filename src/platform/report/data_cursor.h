#pragma once
// What the layout engine reads from a dataset: a forward cursor with values by
// field name. A cursor is handed to the engine by name (the names the report's
// bands and data texts use); the engine never owns it.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <vector>

namespace tavro::report {

class DataCursor {
public:
    virtual ~DataCursor() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The field's value in the current row; past the last row, the last row's
    // (summaries print the values the data ended on). An unknown field throws.
    virtual QVariant value(const QString& field) const = 0;
    // The field's own display format (empty for none).
    virtual QString displayFormat(const QString&) const { return {}; }
};

// Rows kept in memory: tests, benchmarks and reports over computed data.
class RowsCursor : public DataCursor {
public:
    RowsCursor() = default;
    RowsCursor(QStringList columns, std::vector<std::vector<QVariant>> rows);

    void first() override
    {
        row_ = 0;
        eof_ = rows_.empty();
    }
    void next() override;
    bool eof() const override { return eof_; }
    QVariant value(const QString& field) const override;
    QString displayFormat(const QString& field) const override;

    void setDisplayFormat(const QString& field, const QString& format);
    void addRow(std::vector<QVariant> row) { rows_.push_back(std::move(row)); }
    int rowCount() const { return int(rows_.size()); }

private:
    int column(const QString& field) const;

    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::map<QString, QString> formats_;  // by upper-case field name
    std::size_t row_ = 0;
    bool eof_ = true;
};

// The cursors of one layout, by dataset name.
using DataSources = std::map<QString, DataCursor*>;

}  // namespace tavro::report
