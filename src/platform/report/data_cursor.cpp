/*
 * Steps through rows held in memory and finds fields by column name, ignoring case. While there
 * are rows, row_ stays on a real one and eof_ alone says that the data ended, so value() keeps
 * answering after a loop.
 */
#include "platform/report/data_cursor.h"

#include "platform/report/report_error.h"

namespace tavro::report {

RowsCursor::RowsCursor(QStringList columns, std::vector<std::vector<QVariant>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)), eof_(rows_.empty())
{}

void RowsCursor::next()
{
    // With three rows, the third call leaves row_ at 2 and sets eof_.
    if (row_ + 1 < rows_.size())
        ++row_;
    else
        eof_ = true;
}

int RowsCursor::column(const QString& field) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    throw ReportError(QStringLiteral("Field \"%1\" not found").arg(field));
}

QVariant RowsCursor::value(const QString& field) const
{
    const int c = column(field);
    if (rows_.empty())
        return {};
    const auto& row = rows_[row_];
    // A row shorter than the column list gives an invalid QVariant for its missing cells.
    return c < int(row.size()) ? row[c] : QVariant();
}

QString RowsCursor::displayFormat(const QString& field) const
{
    const auto it = formats_.find(field.toUpper());
    return it == formats_.end() ? QString() : it->second;
}

void RowsCursor::setDisplayFormat(const QString& field, const QString& format)
{
    formats_[field.toUpper()] = format;
}

}  // namespace tavro::report
