/*
 * Supplies default in-memory results for drivers: rows are fetched one at a time into a flat
 * buffer, either all at once or in parts that collect in one shared object. It also drains the
 * part-read results a connection keeps and bounds reads through a slice.
 */
#include "platform/db/driver.h"

#include <algorithm>
#include <string>

#include "platform/db/error.h"

namespace tavro::db {

// Rows read one by one off a statement, kept as values.
class ValueRows : public DriverRows {
public:
    explicit ValueRows(int columns) : columns_(columns) {}

    // Cells lie row after row, so 12 cells in 4 columns are 3 rows. Without columns there are no
    // cells to divide, and the counter answers.
    int rowCount() const override { return columns_ > 0 ? static_cast<int>(cells_.size()) / columns_ : rows_; }
    int columnCount() const override { return columns_; }
    QVariant value(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
            throw DatabaseError(ErrorCategory::NoData,
                                "No row " + std::to_string(row) + ", column " + std::to_string(column));
        return cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
    }

    void add(const DriverStatement& statement)
    {
        for (int c = 0; c < columns_; ++c)
            cells_.push_back(statement.value(c));
        ++rows_;
    }

private:
    int columns_;
    int rows_ = 0;  // counts rows without columns too
    std::vector<QVariant> cells_;
};

std::unique_ptr<DriverRows> DriverStatement::fetchAll()
{
    auto rows = std::make_unique<ValueRows>(columnCount());
    while (fetch())
        rows->add(*this);
    return rows;
}

bool DriverStatement::fetchMore(int limit)
{
    if (!taken_)
        taken_ = std::make_shared<ValueRows>(columnCount());
    // With a limit of 50 and exactly 50 rows left this returns true; the next call adds nothing
    // and returns false.
    for (int n = 0; n < limit; ++n) {
        if (!fetch())
            return false;
        taken_->add(*this);
    }
    return true;
}

std::shared_ptr<const DriverRows> DriverStatement::fetchedRows()
{
    if (!taken_)
        taken_ = std::make_shared<ValueRows>(columnCount());
    return taken_;
}

void PendingResults::add(Pending* pending)
{
    if (std::find(pending_.begin(), pending_.end(), pending) == pending_.end())
        pending_.push_back(pending);
}

void PendingResults::remove(Pending* pending)
{
    std::erase(pending_, pending);
}

void PendingResults::takeAll() noexcept
{
    while (!pending_.empty()) {
        // The entry leaves the list before its rest is read, so the loop advances whatever
        // takeRest() does about a failure.
        Pending* pending = pending_.back();
        pending_.pop_back();
        pending->takeRest();
    }
}

QVariant RowsSlice::value(int row, int column) const
{
    // Without this check, row count_ would read the row just past the slice. The column is left to
    // the underlying rows.
    if (row < 0 || row >= count_)
        throw DatabaseError(ErrorCategory::NoData,
                            "No row " + std::to_string(row) + ", column " + std::to_string(column));
    return rows_->value(first_ + row, column);
}

}  // namespace tavro::db
