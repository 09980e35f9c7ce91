/*
 * Runs an export from row source to finished file. writeSpreadsheet picks the writer, lets it fill
 * a temporary path and commits that path once the writer returns; an exception on the way skips
 * the commit. With a progress callback installed, the rows reach the writer through a counting
 * wrapper. File errors leave as SpreadsheetError, while other exceptions, such as the source's
 * own, pass through.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include <QFileInfo>
#include <QLocale>

#include "platform/files/atomic_file.h"
#include "platform/spreadsheet/writers.h"

namespace tavro::spreadsheet {

namespace detail {

QString tooManyRowsMessage(FileFormat format)
{
    const int maximum = format == FileFormat::Xls ? kXlsMaxRows : kXlsxMaxRows;
    const QString name = format == FileFormat::Xls ? QStringLiteral("XLS") : QStringLiteral("XLSX");
    // Brazilian grouping prints 65536 as 65.536.
    QString message = QStringLiteral("O formato %1 comporta no máximo %2 linhas; o grid tem mais.")
                          .arg(name, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(maximum));
    if (format == FileFormat::Xls)
        message += QStringLiteral(" Exporte em XLSX.");
    return message;
}

QString textTooLongMessage(qsizetype length, long row, qsizetype maximum)
{
    return QStringLiteral("O texto de %1 caracteres da linha %2 não cabe numa célula (máximo %3).")
        .arg(length)
        .arg(row)
        .arg(maximum);
}

}  // namespace detail

namespace {

// The process-wide callback slot, empty until setRowProgress fills it.
RowProgress& installedProgress()
{
    static RowProgress progress;
    return progress;
}

// Passes the rows through, telling the progress every thousand of them.
class CountedRows final : public RowSource {
public:
    // Keeps references only, so both arguments must outlive the wrapper.
    CountedRows(RowSource& rows, const RowProgress& progress) : rows_(rows), progress_(progress) {}
    bool nextRow() override
    {
        if (!rows_.nextRow())
            return false;
        // 2,500 rows report 1000 and 2000 here, each before the writer has handled that row;
        // writeSpreadsheet reports the final 2500.
        if (++count_ % kRowsPerReport == 0)
            progress_(count_);
        return true;
    }
    QVariant value(int column) const override { return rows_.value(column); }
    // Forwarded explicitly: the base class default would drop the cell colours whenever progress
    // is on.
    CellColours colours(int column) const override { return rows_.colours(column); }
    long long count() const { return count_; }

private:
    static constexpr long long kRowsPerReport = 1000;
    RowSource& rows_;
    const RowProgress& progress_;
    long long count_ = 0;
};

}  // namespace

RowProgress setRowProgress(RowProgress progress)
{
    RowProgress previous = std::move(installedProgress());
    installedProgress() = std::move(progress);
    return previous;
}

std::optional<FileFormat> formatForFileName(const QString& path)
{
    // Takes what follows the last dot, so "a.b.xls" is XLS and a name without a dot gives nullopt.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return FileFormat::Xls;
    if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return FileFormat::Xlsx;
    return std::nullopt;
}

void writeSpreadsheet(const QString& path, FileFormat format, const std::vector<Column>& columns, RowSource& source,
                      const SheetOptions& sheet)
{
    // Counted only when someone is told: the rows pass through one more call.
    const RowProgress progress = installedProgress();
    std::optional<CountedRows> counted;
    // The wrapper refers to the local copy, so calling setRowProgress during the export does not
    // affect this run.
    if (progress)
        counted.emplace(source, progress);
    RowSource& rows = counted ? static_cast<RowSource&>(*counted) : source;
    try {
        files::TemporaryPath temporary(path);
        try {
            if (format == FileFormat::Xls)
                detail::writeXlsFile(temporary.path(), columns, rows, sheet);
            else
                detail::writeXlsxFile(temporary.path(), columns, rows, sheet);
        } catch (const SpreadsheetError& e) {
            // The writers know only the temporary; the user knows the file.
            QString message = e.message().replace(temporary.path(), path);
            // A failure of the writer's own spool names no file at all.
            if (message.startsWith(QLatin1String("Cannot ")) && !message.contains(path))
                message = QStringLiteral("Cannot write \"%1\": %2").arg(path, message);
            throw SpreadsheetError(message);
        }
        temporary.commit();
        // Sent after the commit, so the total stands for a file in place; it repeats the last
        // report when the count is a nonzero multiple of 1000.
        if (counted)
            progress(counted->count());
    } catch (const files::FileError& e) {
        throw SpreadsheetError(e.message());
    }
}

}  // namespace tavro::spreadsheet
