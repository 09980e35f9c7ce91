/*
 * Writes spreadsheets from row sources and reads them back with a separate reader, so that the
 * writer is not judged by its own idea of the formats. RoundTrip runs each of its tests once for
 * XLS and once for XLSX: rows go from a RowSource through writeSpreadsheet() into a temporary
 * folder, and readSpreadsheet() returns cells with type, value, format and colours. Failure tests
 * compare the folder before and after, since an export that breaks must keep the earlier file. The
 * remaining tests check the helpers directly with tables of input and expected output, covering
 * sheet names, file names, number and date patterns, and the conversion of values to cells.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/spreadsheet/cell_formats.h"
#include "platform/spreadsheet/number_pattern.h"
#include "support/file_size_limit.h"
#include "support/spreadsheet_reader.h"

using namespace tavro::spreadsheet;
using tavro::test::ReadSheet;
using tavro::test::readSpreadsheet;

namespace {

// A source over rows held in memory. It starts before the first row, so nextRow() has to be called
// before value(). Both indexes are checked with at(), so a row with too few values throws instead
// of giving a wrong cell.
class TableRows : public RowSource {
public:
    explicit TableRows(std::vector<std::vector<QVariant>> rows, int failAt = -1)
        : rows_(std::move(rows)), failAt_(failAt)
    {}
    bool nextRow() override
    {
        // failAt counts from 0: with 3, rows 0 to 2 are delivered and the fourth call throws. The
        // default of -1 never matches, because the position is at least 0 once it has been moved.
        if (++at_ == failAt_)
            throw std::runtime_error("source failed");
        return at_ < int(rows_.size());
    }
    QVariant value(int column) const override { return rows_.at(at_).at(column); }

private:
    std::vector<std::vector<QVariant>> rows_;
    int failAt_;
    int at_ = -1;
};

// Rows made up on the fly, for sizes that would not fit a table.
class CountingRows : public RowSource {
public:
    // Delivers the numbers 0 to count - 1, so the last value is one below the count. Column 0 is a
    // number and any other column a short text containing it. Like the other sources it can be
    // read through only once.
    explicit CountingRows(int count) : count_(count) {}
    bool nextRow() override { return ++at_ < count_; }
    QVariant value(int column) const override
    {
        return column == 0 ? QVariant(double(at_)) : QVariant(QStringLiteral("linha %1 com algum texto").arg(at_));
    }

private:
    int count_;
    int at_ = -1;
};

// Midnight, so this value is expected to show as a date alone. The next one has a time with
// milliseconds and must keep both.
const QDateTime kIssue(QDate(2026, 12, 14), QTime(0, 0));
const QDateTime kCancelled(QDate(2026, 12, 15), QTime(13, 45, 30, 250));

// The columns with an empty pattern leave the display format to the value itself. That is why the
// two date columns, declared alike, come out as "dd/mm/yyyy" and "dd/mm/yyyy hh:mm:ss" further
// down.
std::vector<Column> invoiceColumns()
{
    return {
        {QStringLiteral("Nota Saída"), 90, QString(), ColumnType::Number},
        {QStringLiteral("Valor Total"), 85, QStringLiteral("#,###,###,##0.00"), ColumnType::Number},
        {QStringLiteral("Emissão"), 75, QString(), ColumnType::DateTime},
        {QStringLiteral("Data Cancelamento"), 130, QString(), ColumnType::DateTime},
        {QStringLiteral("Cliente / Fornecedor"), 135, QString(), ColumnType::Text},
        {QStringLiteral("Peso Bruto"), 60, QStringLiteral("##,##0.00"), ColumnType::Number},
    };
}

// Chosen for the edges: int and qlonglong beside doubles, 4294967296, which does not fit 32 bits,
// a leap day, a plain QDate, text beyond Latin letters, quotes, and a line break. An invalid
// QVariant stands for a blank cell. Each row needs six values, one per column.
std::vector<std::vector<QVariant>> invoiceRows()
{
    return {
        {10001.0, 1234567.891, kIssue, kCancelled, QStringLiteral("10 - Comércio São João ltda"), 12.5},
        {10002, -0.5, QDateTime(QDate(2020, 2, 29), QTime()), QVariant(), QStringLiteral("Ωmega € — 中文 \"aspas\""),
         QVariant()},
        {4294967296.0, QVariant(), QVariant(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QVariant(), 0.0},
        {qlonglong(7), 1e15, QDate(2001, 1, 1), QVariant(), QStringLiteral("duas\nlinhas"), 99999.99},
    };
}

// Dates are compared as text with milliseconds, which makes a lost fraction of a second visible.
QString iso(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Used as the file extension and also as the suffix of the test names.
const char* name(FileFormat format)
{
    return format == FileFormat::Xls ? "xls" : "xlsx";
}

// The parameter is the format under test, and each test gets a new folder. target() gives the same
// path on each call with the same base, so a test can call it again instead of keeping the path.
class RoundTrip : public ::testing::TestWithParam<FileFormat> {
protected:
    QString target(const char* base = "grid") const
    {
        return dir.filePath(QStringLiteral("%1.%2").arg(QLatin1String(base), QLatin1String(name(GetParam()))));
    }
    // Includes hidden and system files, so a temporary left behind cannot go unnoticed.
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QTemporaryDir dir;
};

TEST_P(RoundTrip, IndependentReaderSeesCaptionsValuesAndNativeTypes)
{
    TableRows rows(invoiceRows());
    writeSpreadsheet(target(), GetParam(), invoiceColumns(), rows);
    const ReadSheet sheet = readSpreadsheet(target());
    // Fatal, because a sheet that could not be read has no rows to index.
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    // Each reader library handles only its own format, so this also shows that the contents match
    // the extension.
    EXPECT_EQ(sheet.reader, GetParam() == FileFormat::Xls ? "xlrd" : "openpyxl");
    // One row of captions and four of data.
    ASSERT_EQ(sheet.rows.size(), 5u);

    const auto columns = invoiceColumns();
    for (size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(sheet.rows[0][c].type, "text");
        EXPECT_EQ(sheet.rows[0][c].value.toString(), columns[c].caption);
        EXPECT_TRUE(sheet.rows[0][c].bold) << c;
    }

    // Rows are counted as in the sheet, with the captions as row 0, so data row 0 of invoiceRows()
    // is row 1 here.
    struct Expected {
        size_t row, column;
        const char* type;
        QVariant value;
        const char* format;  // nullptr: not checked
    };
    const Expected cells[] = {
        {1, 0, "number", 10001.0, "General"},
        {1, 1, "number", 1234567.891, "#,##0.00"},
        {1, 2, "date", iso(kIssue), "dd/mm/yyyy"},
        {1, 3, "date", iso(kCancelled), "dd/mm/yyyy hh:mm:ss"},
        {1, 4, "text", QStringLiteral("10 - Comércio São João ltda"), nullptr},
        {1, 5, "number", 12.5, "#,##0.00"},
        {2, 0, "number", 10002.0, nullptr},
        {2, 1, "number", -0.5, "#,##0.00"},
        {2, 2, "date", QStringLiteral("2020-02-29T00:00:00.000"), "dd/mm/yyyy"},
        {2, 3, "empty", QVariant(), nullptr},
        {2, 4, "text", QStringLiteral("Ωmega € — 中文 \"aspas\""), nullptr},
        {2, 5, "empty", QVariant(), nullptr},
        {3, 0, "number", 4294967296.0, nullptr},
        {3, 1, "empty", QVariant(), nullptr},
        {3, 2, "empty", QVariant(), nullptr},
        {3, 3, "date", QStringLiteral("1999-12-31T23:59:59.000"), "dd/mm/yyyy hh:mm:ss"},
        {3, 4, "empty", QVariant(), nullptr},
        {3, 5, "number", 0.0, "#,##0.00"},
        {4, 0, "number", 7.0, nullptr},
        {4, 1, "number", 1e15, nullptr},
        {4, 2, "date", QStringLiteral("2001-01-01T00:00:00.000"), "dd/mm/yyyy"},
        {4, 4, "text", QStringLiteral("duas\nlinhas"), nullptr},
        {4, 5, "number", 99999.99, "#,##0.00"},
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        // Checked before the cell is taken, so a row read back too short is reported instead of
        // being read past its end.
        ASSERT_LT(e.column, sheet.rows[e.row].size());
        const auto& cell = sheet.rows[e.row][e.column];
        EXPECT_EQ(cell.type, e.type);
        // Numbers are compared as doubles, since the sources mix integer types that a sheet stores
        // as plain numbers. Other cells are compared as text, where an empty cell and an invalid
        // QVariant both give an empty string.
        if (cell.type == "number") {
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), e.value.toDouble());
        } else {
            EXPECT_EQ(cell.value.toString(), e.value.toString());
        }
        if (e.format) {
            EXPECT_EQ(cell.format, e.format);
        }
    }
}

// Rows painted as the invoice grid paints them: cancelled rows red, denied
// ones teal, one row on a yellow ground.
class PaintedRows : public TableRows {
public:
    // Takes one colour entry per data row, in the same order. A missing entry makes colours()
    // throw.
    PaintedRows(std::vector<std::vector<QVariant>> rows, std::vector<CellColours> colours)
        : TableRows(std::move(rows)), colours_(std::move(colours))
    {}
    bool nextRow() override
    {
        // The base class keeps its position private, so a second one is counted here. It moves by
        // one on each call just like the base's, which keeps colours and values on the same row.
        ++at_;
        return TableRows::nextRow();
    }
    // The column is ignored: a row has the same colours from end to end.
    CellColours colours(int) const override { return colours_.at(size_t(at_)); }

private:
    std::vector<CellColours> colours_;
    int at_ = -1;
};

// 11 + 89 = 100 characters, well over the 60 at which column widths are capped.
const QString kLongText = QStringLiteral("Observação ") + QString(89, u'x');

// The invoice columns with the two the grid cut most: a CNPJ and a long text.
std::vector<Column> wideColumns()
{
    std::vector<Column> columns = invoiceColumns();
    columns.push_back({QStringLiteral("CNPJ"), 60, QString(), ColumnType::Text});
    columns.push_back({QStringLiteral("Obs"), 40, QString(), ColumnType::Text});
    return columns;
}

// Adds two values to each invoice row. The extra table is indexed by row, so it needs a pair for
// each row of invoiceRows(), and adding a row there means adding one here. The row of capital M's
// is wide for its ten characters.
std::vector<std::vector<QVariant>> wideRows()
{
    std::vector<std::vector<QVariant>> rows = invoiceRows();
    const QVariant extra[][2] = {{QStringLiteral("12.345.678/0001-95"), kLongText},
                                 {QStringLiteral("123.456.789-09"), QVariant()},
                                 {QVariant(), QStringLiteral("curta")},
                                 {QStringLiteral("98.765.432/0001-10"), QStringLiteral("MMMMMMMMMM")}};
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r].insert(rows[r].end(), std::begin(extra[r]), std::end(extra[r]));
    return rows;
}

TEST_P(RoundTrip, OpensReadableWithWidthsFrozenCaptionsFilterNameAndColours)
{
    // The first colour is for the text and the second for the ground; one that is not set leaves
    // the sheet's own.
    const CellColours cancelled{0xFF0000, std::nullopt}, denied{0x1D9EA5, std::nullopt}, marked{std::nullopt, 0xFFFFE1};
    // One entry per data row, with the second row left plain on purpose, so that colours spilling
    // over from its neighbours would show.
    PaintedRows rows(wideRows(), {cancelled, {}, denied, marked});
    writeSpreadsheet(target(), GetParam(), wideColumns(), rows, {QStringLiteral("Consulta Notas Fiscais")});
    const ReadSheet sheet = readSpreadsheet(target());
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 5u);

    EXPECT_EQ(sheet.sheetName, QStringLiteral("Consulta Notas Fiscais"));
    EXPECT_EQ(sheet.frozenRows, 1);
    // Eight columns, A to H, and five rows including the captions.
    EXPECT_EQ(sheet.autofilter, QStringLiteral("A1:H5"));

    // Each column as it shows: the caption, or the widest value in the
    // column's format (1.234.567,89; 1.000.000.000.000.000,00; 31/12/1999
    // 23:59:59; the long text cut at the cap).
    const std::vector<Column> columns = wideColumns();
    // Counted in characters: 4294967296 takes 10, 1.000.000.000.000.000,00 takes 24, a date 10, a
    // date with time 19, 99.999,99 takes 9 and the CNPJ 18.
    const double shown[] = {10, 24, 10, 19, 27, 9, 18, 100};
    ASSERT_EQ(sheet.widths.size(), columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(columns[c].caption.toStdString());
        // For "Peso Bruto" the caption wins with 10 against 9; for "Obs" the 100 characters are
        // cut down to 60.
        const double needed = std::min(60.0, std::max(double(columns[c].caption.size()), shown[c]));
        EXPECT_GE(sheet.widths[c], needed);
        // XLSX stores the cell's padding with the width: 60.71 shows 60.
        EXPECT_LE(sheet.widths[c], 61.0);
    }
    EXPECT_GE(sheet.widths[7], 60.0);  // capped, not cut at some other width

    // Every cell of a painted row in its colours, captions and plain rows in
    // the sheet's own; values and types as without colours.
    const QString expectedText[] = {QString(), QStringLiteral("FF0000"), QString(), QStringLiteral("1D9EA5"),
                                    QString()};
    const QString expectedFill[] = {QString(), QString(), QString(), QString(), QStringLiteral("FFFFE1")};
    // The same rows without colours, written to a second file for comparison. A new source is
    // needed because the first has been read to its end.
    TableRows plain(wideRows());
    writeSpreadsheet(target("plain"), GetParam(), wideColumns(), plain);
    const ReadSheet unpainted = readSpreadsheet(target("plain"));
    ASSERT_EQ(unpainted.rows.size(), sheet.rows.size());
    for (size_t r = 0; r < sheet.rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const auto& cell = sheet.rows[r][c];
            // A blank cell shows no text, so its text colour is not checked. Its fill is, since a
            // marked row must be coloured across its blank cells too.
            if (cell.type != "empty") {
                EXPECT_EQ(cell.color, expectedText[r]);
            }
            EXPECT_EQ(cell.fill, expectedFill[r]);
            const auto& same = unpainted.rows[r][c];
            EXPECT_EQ(cell.type, same.type);
            EXPECT_EQ(cell.value, same.value);
            EXPECT_EQ(cell.format, same.format);
            EXPECT_EQ(same.color, QString());
        }
}

// Excel does not accept : / ? * [ ] in a sheet name, an apostrophe at either end, or more than 31
// characters. Refused characters leave at most one space between words, so "Notas: 01/2026
// [abertas]?" becomes "Notas 01 2026 abertas". A name with nothing left falls back to "Planilha1".
TEST(SheetNames, WhatExcelRefusesIsMended)
{
    const struct {
        const char* wanted;
        const char* name;
    } cases[] = {
        {"Consulta Notas Fiscais", "Consulta Notas Fiscais"},
        {"Notas: 01/2026 [abertas]?", "Notas 01 2026 abertas"},
        {"Uma legenda comprida demais para uma aba", "Uma legenda comprida demais par"},
        {"'entre aspas'", "entre aspas"},
        {"", "Planilha1"},
        {"/*?", "Planilha1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavro::spreadsheet::detail::sheetName(QString::fromUtf8(c.wanted)), QString::fromUtf8(c.name))
            << c.wanted;
}

// An empty source is not an error: the file is still written, with the captions as its only row.
TEST_P(RoundTrip, HeaderOnlyWhenThereAreNoRows)
{
    TableRows rows({});
    writeSpreadsheet(target(), GetParam(), invoiceColumns(), rows);
    const ReadSheet sheet = readSpreadsheet(target());
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0][4].value.toString(), QStringLiteral("Cliente / Fornecedor"));
}

// A failed export leaves the file that was there and nothing else.
TEST_P(RoundTrip, FailureLeavesPreviousFileAndNoTemporary)
{
    {
        // The block closes the file, which puts its contents on disk before the export runs.
        QFile previous(target());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous contents");
    }
    // Three rows are delivered before the fourth call throws, so the export has already begun when
    // it breaks.
    TableRows rows(invoiceRows(), 3);
    EXPECT_THROW(writeSpreadsheet(target(), GetParam(), invoiceColumns(), rows), std::runtime_error);
    QFile previous(target());
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("previous contents"));
    // The earlier file is the only entry, which rules out a hidden temporary as well.
    EXPECT_EQ(entries(), QStringList{QFileInfo(target()).fileName()});
}

// The writer does not create the missing folder. The error has to give both the path and the
// system's reason, and nothing may be left in the parent folder.
TEST_P(RoundTrip, UnwritableFolderNamesTheFile)
{
    const QString path = dir.filePath(QStringLiteral("missing/grid.") + QLatin1String(name(GetParam())));
    TableRows rows(invoiceRows());
    try {
        writeSpreadsheet(path, GetParam(), invoiceColumns(), rows);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains(path)) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("No such file or directory"))) << e.what();
    }
    EXPECT_TRUE(entries().isEmpty());
}

// A disk that fills up: the process may not write more than a few kilobytes.
// Many rows fill it while the rows are spooled; a few rows fill it only when
// the file itself is written at the end.
TEST_P(RoundTrip, FullDiskNamesTheCauseAndKeepsThePreviousFile)
{
    const struct {
        rlim_t limit;
        int rows;
    } cases[] = {{16384, 20000}, {5000, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " bytes, " << c.rows << " rows");
        {
            // Written again for each case, so each one starts with a known earlier file.
            QFile previous(target());
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous contents");
        }
        // Created anew per case, because a source cannot be rewound.
        CountingRows rows(c.rows);
        QString message;
        try {
            // Ends with the try block, so the limit no longer applies when the folder is checked
            // and the next case writes its earlier file.
            const tavro::test::FileSizeLimit limit(c.limit);
            writeSpreadsheet(target(), GetParam(),
                             {{QStringLiteral("N"), 40, QString(), ColumnType::Number},
                              {QStringLiteral("T"), 200, QString(), ColumnType::Text}},
                             rows);
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_TRUE(message.contains(QStringLiteral("File too large"))) << message.toStdString();
        // The user's file, not the hidden temporary the writer had in hand.
        EXPECT_TRUE(message.contains(target())) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral(".tmp"))) << message.toStdString();
        QFile previous(target());
        ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
        EXPECT_EQ(previous.readAll(), QByteArray("previous contents"));
        EXPECT_EQ(entries(), QStringList{QFileInfo(target()).fileName()});
    }
}

// The generator turns the parameter into a readable suffix, so a failure shows "xls" or "xlsx"
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip, ::testing::Values(FileFormat::Xls, FileFormat::Xlsx),
                         [](const auto& info) { return std::string(name(info.param)); });

TEST(XlsLimits, MoreRowsThanTheFormatHoldsIsRefusedWithNothingWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    // The caption takes one of the sheet's rows, so this many data rows is one too many.
    CountingRows rows(kXlsMaxRows);  // one more than fits under the header
    try {
        writeSpreadsheet(path, FileFormat::Xls, {{QStringLiteral("N"), 40, QString(), ColumnType::Number}}, rows);
        FAIL() << "no error";
    } catch (const SpreadsheetError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("O formato XLS comporta no máximo 65.536 linhas; o grid tem mais. Exporte em XLSX."));
    }
    // Although the source is found to be too long only while it is being read, no file may remain,
    // not even a hidden one.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The largest source that fits: together with the caption it fills the sheet exactly.
    // CountingRows starts at 0, so the last of kXlsMaxRows - 1 rows holds kXlsMaxRows - 2.
    CountingRows fits(kXlsMaxRows - 1);
    writeSpreadsheet(path, FileFormat::Xls, {{QStringLiteral("N"), 40, QString(), ColumnType::Number}}, fits);
    const ReadSheet sheet = readSpreadsheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    ASSERT_EQ(sheet.rows.size(), size_t(kXlsMaxRows));
    EXPECT_EQ(sheet.rows.back()[0].value.toDouble(), kXlsMaxRows - 2);
}

// Only the last suffix of the file name counts, and it has to match completely: "a.xls.bak" and
// "a.xlsm" give no format, and neither does a dot in the folder's name.
TEST(FileNames, ExtensionChoosesTheFormatInAnyCase)
{
    const struct {
        const char* path;
        std::optional<FileFormat> format;
    } cases[] = {
        {"/tmp/a.xls", FileFormat::Xls},   {"/tmp/a.XLS", FileFormat::Xls},   {"/tmp/a.Xls", FileFormat::Xls},
        {"/tmp/a.xlsx", FileFormat::Xlsx}, {"/tmp/a.XlsX", FileFormat::Xlsx}, {"/tmp/a.csv", std::nullopt},
        {"/tmp/a", std::nullopt},          {"/tmp/a.xls.bak", std::nullopt},  {"/tmp/pasta.xls/a", std::nullopt},
        {"/tmp/a.xlsm", std::nullopt},     {"/tmp/a.Null", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatForFileName(QString::fromUtf8(c.path)), c.format) << c.path;
}

// A comma anywhere in the whole-number part turns on grouping, so "000000," becomes "000,000";
// left at the end, Excel would take it as dividing by a thousand. A # after a 0 becomes a 0, as in
// "00#". Literals are escaped one character at a time, including %, which Excel would otherwise
// use to multiply by 100. An empty negative section is filled in as the first with a minus sign,
// because Excel would show nothing for it.
TEST(NumberFormats, GridPatternsBecomeExcelFormats)
{
    const struct {
        const char* pattern;
        const char* excel;
    } cases[] = {
        {"", ""},
        {"0", "0"},
        {"#,###,###,##0.00", "#,##0.00"},
        {"##,##0.00", "#,##0.00"},
        {"000000", "000000"},
        {"00#.###", "000.###"},
        {",0", "#,##0"},
        {"0,000", "0,000"},
        {"000000,", "000,000"},
        {"0.00%", "0.00\\%"},
        {"R$ #,##0.00", "\\R\\$\\ #,##0.00"},
        {"0.00 'kg'", "0.00\\ \\k\\g"},
        {"000-000", "000\\-000"},
        {"#,##0.00;(#,##0.00)", "#,##0.00;\\(#,##0.00\\)"},
        {"0.00;;'zero'", "0.00;\\-0.00;\\z\\e\\r\\o"},
        {"0.0E+00", "0.0E+00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::excelNumberFormat(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.excel)) << c.pattern;
}

// Single and double quotes both protect a semicolon, and inside one kind the other is plain text:
// the apostrophe in "it's" opens nothing. Empty sections are kept, so "0;" gives two and an empty
// pattern gives one; their position decides which values they apply to.
TEST(NumberFormats, SectionsSplitAtSemicolonsOutsideQuotes)
{
    const struct {
        const char* pattern;
        QStringList sections;
    } cases[] = {
        {"", {""}},
        {"0.00", {"0.00"}},
        {"0;(0)", {"0", "(0)"}},
        {"0.00;;'zero'", {"0.00", "", "'zero'"}},
        {"0';'0;-0", {"0';'0", "-0"}},
        {"0 \"a;b\";0", {"0 \"a;b\"", "0"}},
        {"0 \"it's\";x", {"0 \"it's\"", "x"}},
        {"0;", {"0", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberPatternSections(QString::fromUtf8(c.pattern)), c.sections) << c.pattern;
}

// The grid writes minutes as n, while Excel uses m for both months and minutes and tells them
// apart by the hours or seconds beside them. The short forms are spelled out: "ddddd t" becomes a
// date with hours and minutes, and "c" a date with the full time. Quoted words are escaped letter
// by letter.
TEST(DateFormats, GridPatternsBecomeExcelFormats)
{
    const struct {
        const char* pattern;
        const char* excel;
    } cases[] = {
        {"dd/mm/yyyy", "dd/mm/yyyy"},     {"dd/mm/yy hh:nn", "dd/mm/yy hh:mm"}, {"d/m/yyyy h:n:s", "d/m/yyyy h:m:s"},
        {"hh:nn:ss.zzz", "hh:mm:ss.000"}, {"ddddd t", "dd/mm/yyyy hh:mm"},      {"c", "dd/mm/yyyy hh:mm:ss"},
        {"hh:nn ampm", "hh:mm AM/PM"},    {"dd 'de' mmmm", "dd \\d\\e mmmm"},   {"yyyymmdd", "yyyymmdd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detail::excelDateFormat(QString::fromUtf8(c.pattern)), QString::fromUtf8(c.excel)) << c.pattern;
}

TEST(Cells, ValuesBecomeCellsOfTheirOwnKind)
{
    using Kind = detail::Cell::Kind;
    // Four ways of having no value give an empty cell: an invalid variant, a null one that still
    // has a type, an invalid date and a NaN.
    EXPECT_EQ(detail::toCell(QVariant()).kind, Kind::Empty);
    EXPECT_EQ(detail::toCell(QVariant(QMetaType(QMetaType::Double))).kind, Kind::Empty);
    EXPECT_EQ(detail::toCell(QDateTime()).kind, Kind::Empty);
    EXPECT_EQ(detail::toCell(qQNaN()).kind, Kind::Empty);
    // Text that looks like a number stays text, so codes keep their form.
    EXPECT_EQ(detail::toCell(QStringLiteral("12")).kind, Kind::Text);
    EXPECT_EQ(detail::toCell(12).kind, Kind::Number);
    const auto date = detail::toCell(QDateTime(QDate(1900, 3, 1), QTime()));
    EXPECT_EQ(date.kind, Kind::Date);
    // Excel counts days from 1900 and includes a 29 February 1900 that did not exist, as day 60.
    // The first of March is therefore 61.
    EXPECT_EQ(date.number, 61);
    const auto noon = detail::toCell(QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
    EXPECT_EQ(noon.kind, Kind::DateTime);
    // The time of day is the fraction of the day number, so noon adds 0.5. A value at midnight,
    // like the one above, is a date without a time.
    EXPECT_EQ(noon.number, 46023.5);
}

}  // namespace

// With 2500 rows the callback hears 1000 and 2000 on the way and then the total, for both formats.
TEST(SpreadsheetProgress, AnInstalledProgressHearsEveryThousandRowsAndTheLast)
{
    QTemporaryDir dir;
    for (const FileFormat format : {FileFormat::Xlsx, FileFormat::Xls}) {
        // Local to the loop, so each format is judged on its own calls.
        std::vector<long long> heard;
        const RowProgress previous = setRowProgress([&heard](long long rows) { heard.push_back(rows); });
        CountingRows rows(2500);
        const std::vector<Column> columns = {{QStringLiteral("N"), 60, QString(), ColumnType::Number},
                                             {QStringLiteral("Texto"), 60, QString(), ColumnType::Text}};
        writeSpreadsheet(dir.filePath(format == FileFormat::Xls ? "p.xls" : "p.xlsx"), format, columns, rows);
        // The callback refers to heard, so the earlier one is put back before heard goes out of
        // scope.
        setRowProgress(previous);
        EXPECT_EQ(heard, (std::vector<long long>{1000, 2000, 2500}));
    }
}
