// XLSX through libxlsxwriter in its constant-memory mode: each row goes to a
// temporary file as soon as the next one starts, so a grid of any length
// costs the memory of one row.
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "platform/files/atomic_file.h"
#include "platform/spreadsheet/cell_formats.h"
#include "platform/spreadsheet/writers.h"

namespace tavro::spreadsheet::detail {

namespace {

struct WorkbookDeleter {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};

[[noreturn]] void fail(const QString& path, lxw_error error)
{
    QString cause = QString::fromUtf8(lxw_strerror(error));
    // The library reports a file it could not create or write without the
    // reason; errno still holds it.
    if ((error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
         error == LXW_ERROR_ZIP_FILE_OPERATION || error == LXW_ERROR_ZIP_FILE_ADD) &&
        errno != 0)
        cause += QStringLiteral(" (%1)").arg(files::systemErrorText(errno));
    throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": %2").arg(path, cause));
}

}  // namespace

void writeXlsxFile(const QString& path, const std::vector<Column>& columns, RowSource& rows,
                   const SheetOptions& sheetOptions)
{
    if (columns.size() > LXW_COL_MAX)
        throw SpreadsheetError(QStringLiteral("XLSX holds at most %1 columns").arg(LXW_COL_MAX));

    const QByteArray nativePath = QFile::encodeName(path);
    // The library's own temporary files go beside the target, on the disk
    // the export needs room on anyway.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    std::unique_ptr<lxw_workbook, WorkbookDeleter> workbook(workbook_new_opt(nativePath.constData(), &options));
    if (!workbook)
        throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": out of memory").arg(path));
    const QByteArray name = sheetName(sheetOptions.name).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook.get(), name.constData());
    if (!sheet)
        throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": the sheet name \"%2\" was refused")
                                   .arg(path, QString::fromUtf8(name)));

    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    format_set_align(header, LXW_ALIGN_CENTER);

    const FormatTable table(columns);
    std::vector<lxw_format*> formats{nullptr};
    for (qsizetype i = 1; i < table.formats().size(); ++i) {
        lxw_format* format = workbook_add_format(workbook.get());
        format_set_num_format(format, table.formats().at(i).toUtf8().constData());
        formats.push_back(format);
    }

    // A cell painted in colours of its own takes a format of its number
    // format and its colours, made on first use.
    std::map<std::tuple<int, quint32, quint32>, lxw_format*> coloured;
    auto formatOf = [&](int number, const CellColours& colours) {
        if (colours == CellColours{})
            return formats[number];
        constexpr quint32 kNone = 0xFFFFFFFF;
        const auto key = std::make_tuple(number, colours.text.value_or(kNone), colours.background.value_or(kNone));
        lxw_format*& format = coloured[key];
        if (!format) {
            format = workbook_add_format(workbook.get());
            if (number != 0)
                format_set_num_format(format, table.formats().at(number).toUtf8().constData());
            if (colours.text)
                format_set_font_color(format, *colours.text & 0xFFFFFF);
            if (colours.background) {
                format_set_pattern(format, LXW_PATTERN_SOLID);
                format_set_bg_color(format, *colours.background & 0xFFFFFF);
            }
        }
        return format;
    };

    auto check = [&](lxw_error error) {
        if (error != LXW_NO_ERROR)
            fail(path, error);
    };

    const auto columnCount = static_cast<lxw_col_t>(columns.size());
    ColumnWidths widths(columns);
    for (lxw_col_t c = 0; c < columnCount; ++c)
        check(worksheet_write_string(sheet, 0, c, columns[c].caption.toUtf8().constData(), header));

    // Rows go to the sheet's temporary file, whose write errors the library
    // does not check; a row lost there would leave a valid but short sheet.
    auto checkSpool = [&] {
        if (sheet->optimize_tmpfile && std::ferror(sheet->optimize_tmpfile))
            throw SpreadsheetError(QStringLiteral("Cannot write the temporary file of \"%1\": %2")
                                       .arg(path, files::systemErrorText(errno ? errno : EIO)));
    };
    lxw_row_t row = 0;
    while (rows.nextRow()) {
        checkSpool();
        if (++row >= kXlsxMaxRows)
            throw SpreadsheetError(tooManyRowsMessage(FileFormat::Xlsx));
        for (lxw_col_t c = 0; c < columnCount; ++c) {
            const Cell cell = toCell(rows.value(int(c)));
            const int number = table.formatFor(int(c), cell.kind);
            lxw_format* format = formatOf(number, rows.colours(int(c)));
            widths.add(int(c), cellWidth(cell, table.formats().at(number)));
            switch (cell.kind) {
            case Cell::Kind::Empty:
                check(worksheet_write_blank(sheet, row, c, format));
                break;
            case Cell::Kind::Number:
            case Cell::Kind::Date:
            case Cell::Kind::DateTime:
                check(worksheet_write_number(sheet, row, c, cell.number, format));
                break;
            case Cell::Kind::Text:
                if (cell.text.size() > kMaxCellText)
                    throw SpreadsheetError(textTooLongMessage(cell.text.size(), long(row) + 1, kMaxCellText));
                check(worksheet_write_string(sheet, row, c, cell.text.toUtf8().constData(), format));
                break;
            }
        }
    }

    checkSpool();
    // The sheet's settings go into its file at close, after the rows: the
    // widths can follow every value though the rows are gone.
    for (lxw_col_t c = 0; c < columnCount; ++c)
        check(worksheet_set_column(sheet, c, c, widths.width(int(c)), nullptr));
    worksheet_freeze_panes(sheet, 1, 0);
    if (columnCount > 0)
        check(worksheet_autofilter(sheet, 0, 0, row, columnCount - 1));
    errno = 0;
    const lxw_error closed = workbook_close(workbook.release());
    if (closed != LXW_NO_ERROR)
        fail(path, closed);
}

}  // namespace tavro::spreadsheet::detail
