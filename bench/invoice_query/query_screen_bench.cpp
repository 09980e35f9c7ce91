// The invoice query screen on a demo database of any size, offscreen:
//  (a) a one-year, all-companies search up to its first screen of rows drawn,
//      against raw sqlite3 reading as many rows of the same statement, the two
//      alternated round by round; and against the same statement opened and
//      its first screen of rows read through the engine layer alone;
//  (b) Page Down through the grid to the last row after that search: each
//      further screen's time; Ctrl+End: the time to the last row drawn, and
//      the process's peak memory;
//  (c) the export button's XLSX against libxlsxwriter writing the same cells
//      in the same number formats directly; XLS (one company's year: the
//      format holds 65,536 rows).
//
// TAVRO_BENCH_DB=PATH keeps the demo database between runs (made when missing,
// with TAVRO_BENCH_INVOICES invoices, 100,000 unless set).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "bench_support/alternating_pair.h"
#include "bench_support/ratio_reporter.h"
#include "bench_support/raw_sqlite.h"
#include "dbhelpers/clause_switching.h"
#include "dbhelpers/grid_export.h"
#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/spreadsheet/cell_formats.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"

namespace {

using namespace tavro;
using invoice_query::TF_Consulta_Nota_Saida;

// The year searched: the demo's busiest, read when the database opens.
QDate kYearStart, kYearEnd;

// Answers the save dialog with the file of the running benchmark.
class BenchDialogs : public ui::DialogService {
public:
    QString file;
    ui::Button message(const QString&, ui::MessageType, ui::Buttons buttons) override
    {
        return buttons.testFlag(ui::Button::Yes) ? ui::Button::Yes : ui::Button::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QStringList&, const QString&, QString*) override
    {
        return file;
    }
    bool printDialog(ui::PrintTarget&) override { return false; }
};

struct World {
    QTemporaryDir scratch;
    QString path;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TF_Consulta_Nota_Saida> screen;
    BenchDialogs* dialogs = nullptr;
    QString statement;
};

World& world()
{
    static World* w = [] {
        auto* made = new World;
        QString path = qEnvironmentVariable("TAVRO_BENCH_DB");
        if (path.isEmpty())
            path = made->scratch.filePath(QStringLiteral("demo.db"));
        made->path = path;
        if (!QFile::exists(path)) {
            const int invoices = qEnvironmentVariableIntValue("TAVRO_BENCH_INVOICES");
            host::demo::DemoOptions options;
            options.invoices = invoices > 0 ? invoices : 100000;
            std::printf("making a demo database of %d invoices at %s\n", options.invoices, qPrintable(path));
            host::demo::createDemoDatabase(path, options);
        }
        host::routines::installConnectionSetup(db::Session::defaultSession());
        made->database = std::make_unique<db::Database>(db::Session::defaultSession());
        made->database->setParams({QStringLiteral("DATABASE NAME=") + path});
        made->database->open();
        db::Query set;
        set.setSql(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));
        set.execSql();
        db::Query years;
        years.setSql(
            QStringLiteral("SELECT TO_CHAR(DATA_EMISSAO, 'YYYY') ANO, COUNT(*) QUANTAS "
                           "FROM TAVRO_MAT.NOTA_SAIDA GROUP BY TO_CHAR(DATA_EMISSAO, 'YYYY') ORDER BY 2 DESC"));
        years.open();
        const int year = years.fieldByName(QStringLiteral("ANO")).asString().toInt();
        kYearStart = QDate(year, 1, 1);
        kYearEnd = QDate(year, 12, 31);
        std::printf("%s: year %d, %.0f invoices\n", qPrintable(path), year,
                    years.fieldByName(QStringLiteral("QUANTAS")).asFloat());
        auto dialogs = std::make_unique<BenchDialogs>();
        made->dialogs = dialogs.get();
        ui::DialogService::install(std::move(dialogs));
        made->statement = invoice_query::consultaNotaSaidaSql();
        made->screen = std::make_unique<TF_Consulta_Nota_Saida>();
        made->screen->show();
        QApplication::processEvents();
        return made;
    }();
    return *w;
}

// The search as a clerk types it: company (0 for all) and the demo's year.
void search(TF_Consulta_Nota_Saida& screen, int company)
{
    screen.edEmpresa->setText(QString::number(company));
    screen.DataInicialEd->setDate(kYearStart);
    screen.DataFinalEd->setDate(kYearEnd);
    screen.b_executa->click();
}

// Paints the grid now, as the next frame would.
void drawGrid(TF_Consulta_Nota_Saida& screen)
{
    screen.cxGrid1->site()->viewport()->repaint();
}

// Rows the grid shows at once.
int rowsOnScreen(TF_Consulta_Nota_Saida& screen)
{
    auto* site = screen.cxGrid1->site();
    const int height = site->rowHeight(0) > 0 ? site->rowHeight(0) : 20;
    return site->viewport()->height() / height + 1;
}

// The search's statement as the screen opens it for the whole year.
void prepareYear(db::Query& q, const QString& statement)
{
    q.setSql(statement);
    q.paramByName(QStringLiteral("NOTA_SAIDA")).setFloat(0);
    q.paramByName(QStringLiteral("DATA_INICIAL")).setDateTime(kYearStart.startOfDay());
    q.paramByName(QStringLiteral("DATA_FINAL")).setDateTime(kYearEnd.startOfDay());
    q.paramByName(QStringLiteral("EMPRESA")).setFloat(0);
    q.paramByName(QStringLiteral("CODIGO_CLIENTE")).setFloat(0);
    dbhelpers::AlternaClausulas(q,
                                {QStringLiteral("NOTA_SAIDA"), QStringLiteral("DATA_EMISSAO"),
                                 QStringLiteral("EMPRESA"), QStringLiteral("CODIGO_CLIENTE")},
                                false);
    dbhelpers::AlternaClausulas(q, {QStringLiteral("DATA_EMISSAO")}, true);
}

// One search typed and its first screen drawn. Out of line for
// bench/callgrind_ratio (runRawSqliteSearch is the other side).
[[gnu::noinline]] int screenFirstScreen(TF_Consulta_Nota_Saida& screen)
{
    search(screen, 0);
    drawGrid(screen);
    return screen.cxGrid1->queryModel()->rowCount();
}

void BM_ScreenFirstScreen(benchmark::State& state)
{
    World& w = world();
    for (auto _ : state)
        screenFirstScreen(*w.screen);
    state.counters["rows"] = w.screen->Q_Nota_Saida.recordCount();
}

// The screen's first screen against raw sqlite3 reading as many rows as the
// grid shows of the same statement, taking turns round by round.
void BM_ScreenOverRawFirstScreenAlternating(benchmark::State& state)
{
    World& w = world();
    db::Query q;
    prepareYear(q, w.statement);
    const bench::RawCase c = bench::rawCaseOf(q, *w.database, db::Dialect::SQLite, rowsOnScreen(*w.screen));
    bench::RawSqliteSearch raw(w.path, c);
    bench::alternate(
        state,
        [&] {
            if (screenFirstScreen(*w.screen) > 0)
                return true;
            state.SkipWithError("the screen shows no row");
            return false;
        },
        [&] {
            std::string error;
            if (raw.run(error) == c.rows)
                return true;
            state.SkipWithError(error.empty() ? "raw sqlite3 read another number of rows" : error.c_str());
            return false;
        });
    state.counters["rows_shown"] = c.rows;
}

void BM_EngineFirstScreen(benchmark::State& state)
{
    World& w = world();
    const int visible = rowsOnScreen(*w.screen);
    for (auto _ : state) {
        db::Query q;
        prepareYear(q, w.statement);
        q.open();
        int seen = 0;
        for (q.first(); !q.eof(); q.next()) {
            for (int c = 0; c < q.fieldCount(); ++c) {
                QVariant v = q.field(c).value();
                benchmark::DoNotOptimize(v);
            }
            if (++seen == visible)
                break;
        }
    }
    state.counters["rows_shown"] = visible;
}

// Page Down from the first row to the last, one screen drawn at a time: the
// mean and the slowest screen's wall time.
void BM_ScreenPageDownToLastRow(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    World& w = world();
    auto* site = w.screen->cxGrid1->site();
    auto* model = w.screen->cxGrid1->queryModel();
    double slowest = 0, total = 0;
    long screens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        search(*w.screen, 0);
        site->setFocus();
        drawGrid(*w.screen);
        state.ResumeTiming();
        for (int before = -1; model->currentRow() != before;) {
            before = model->currentRow();
            const auto t0 = Clock::now();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(site, &down);
            drawGrid(*w.screen);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            slowest = std::max(slowest, ms);
            total += ms;
            ++screens;
        }
    }
    const int last = w.screen->Q_Nota_Saida.recordCount();
    if (model->currentRow() != last - 1)
        state.SkipWithError("Page Down did not reach the last row");
    state.counters["rows"] = last;
    state.counters["screens"] = double(screens) / double(state.iterations());
    state.counters["screen_mean_ms"] = screens ? total / double(screens) : 0;
    state.counters["screen_max_ms"] = slowest;
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ScreenScrollToLastRow(benchmark::State& state)
{
    World& w = world();
    search(*w.screen, 0);
    auto* site = w.screen->cxGrid1->site();
    for (auto _ : state) {
        state.PauseTiming();
        // Back to a fresh result: the grid knows its first batch of rows only.
        search(*w.screen, 0);
        site->setFocus();
        drawGrid(*w.screen);
        state.ResumeTiming();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(site, &end);
        drawGrid(*w.screen);
    }
    const int last = w.screen->Q_Nota_Saida.recordCount();
    if (w.screen->cxGrid1->queryModel()->currentRow() != last - 1)
        state.SkipWithError("Ctrl+End did not reach the last row");
    state.counters["rows"] = last;
    state.counters["peak_MB"] = double(peakKilobytes()) / 1024.0;
}

// The export button's path: the grid's columns over every row of its query.
void exportThroughTheScreen(benchmark::State& state, const char* name, int company)
{
    World& w = world();
    search(*w.screen, company);
    w.dialogs->file = w.scratch.filePath(QLatin1String(name));
    for (auto _ : state) {
        dbhelpers::ExportaGrid(*w.screen->cxGrid1);
        state.PauseTiming();
        QFile::remove(w.dialogs->file);
        state.ResumeTiming();
    }
    state.counters["rows"] = w.screen->Q_Nota_Saida.recordCount();
}

void BM_ExportXlsScreenOneCompany(benchmark::State& state)
{
    exportThroughTheScreen(state, "grid.xls", 1);
}

void BM_ExportXlsxScreenOneCompany(benchmark::State& state)
{
    exportThroughTheScreen(state, "grid1.xlsx", 1);
}

// The same cells written by libxlsxwriter directly, as the export writes
// them: bold centred captions, each column's number format from its display
// format (dates as serial numbers, with the time of day when they have one),
// the caption row frozen with a filter. The export also sizes each column
// to its widest cell; here the grid's widths are taken.
// Writes the screen's rows as they stand (searched before) to direct.xlsx.
std::function<void()> directWriter(World& w)
{
    db::Query& q = w.screen->Q_Nota_Saida;
    ui::TableView& grid = *w.screen->cxGrid1;
    // The query column behind each shown grid column; the rows are read in place.
    std::vector<int> fields;
    std::vector<QByteArray> captions;
    std::vector<spreadsheet::Column> columns;
    std::vector<int> widths;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const ui::GridColumn& column = grid.columnAt(c);
        if (!column.visible)
            continue;
        const db::Field* field = q.findField(column.fieldName);
        int at = -1;
        for (int i = 0; field && i < q.fieldCount(); ++i)
            if (&q.field(i) == field)
                at = i;
        fields.push_back(at);
        const QString caption = column.caption.isEmpty() ? column.fieldName : column.caption;
        captions.push_back(caption.toUtf8());
        const db::FieldType type = field ? field->type() : db::FieldType::Text;
        columns.push_back({caption, column.width, field ? field->displayFormat : QString(),
                           type == db::FieldType::Float      ? spreadsheet::ColumnType::Number
                           : type == db::FieldType::DateTime ? spreadsheet::ColumnType::DateTime
                                                             : spreadsheet::ColumnType::Text});
        widths.push_back(column.width);
    }
    // The number formats the export gives these columns.
    const spreadsheet::detail::FormatTable table(columns);
    using Kind = spreadsheet::detail::Cell::Kind;
    const QByteArray file = QFile::encodeName(w.scratch.filePath(QStringLiteral("direct.xlsx")));
    const QByteArray folder = QFile::encodeName(w.scratch.path());
    const qint64 epochDay = QDate(1899, 12, 30).toJulianDay();
    const int rows = q.recordCount();
    return [=, &q] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(folder.constData());
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        format_set_align(bold, LXW_ALIGN_CENTER);
        std::vector<lxw_format*> formats{nullptr};
        for (qsizetype i = 1; i < table.formats().size(); ++i) {
            formats.push_back(workbook_add_format(book));
            format_set_num_format(formats.back(), table.formats().at(i).toUtf8().constData());
        }
        struct ColumnFormats {
            lxw_format *number, *date, *dateTime;
        };
        std::vector<ColumnFormats> byColumn;
        for (std::size_t i = 0; i < fields.size(); ++i)
            byColumn.push_back({formats[table.formatFor(int(i), Kind::Number)],
                                formats[table.formatFor(int(i), Kind::Date)],
                                formats[table.formatFor(int(i), Kind::DateTime)]});
        // A grid has far fewer columns than a sheet's 16-bit column numbers hold.
        for (std::size_t i = 0; i < captions.size(); ++i)
            worksheet_write_string(sheet, 0, lxw_col_t(i), captions[i].constData(), bold);
        for (int r = 0; r < rows; ++r) {
            const lxw_row_t row = lxw_row_t(r) + 1;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto c = lxw_col_t(i);
                const QVariant v = fields[i] >= 0 ? q.valueAt(r, fields[i]) : QVariant();
                if (v.isNull()) {
                    worksheet_write_blank(sheet, row, c, nullptr);
                } else if (v.typeId() == QMetaType::Double) {
                    worksheet_write_number(sheet, row, c, v.toDouble(), byColumn[i].number);
                } else if (v.typeId() == QMetaType::QDateTime) {
                    const QDateTime d = v.toDateTime();
                    const int ms = d.time().msecsSinceStartOfDay();
                    const double serial = double(d.date().toJulianDay() - epochDay) + double(ms) / 86400000.0;
                    worksheet_write_number(sheet, row, c, serial, ms ? byColumn[i].dateTime : byColumn[i].date);
                } else {
                    worksheet_write_string(sheet, row, c, v.toString().toUtf8().constData(), nullptr);
                }
            }
        }
        for (std::size_t i = 0; i < widths.size(); ++i)
            worksheet_set_column_pixels(sheet, lxw_col_t(i), lxw_col_t(i), widths[i], nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows), lxw_col_t(fields.size() - 1));
        workbook_close(book);
    };
}

// The export button's XLSX and the direct one, taking turns round by round.
void BM_ExportXlsxOverDirectAlternating(benchmark::State& state)
{
    World& w = world();
    search(*w.screen, 0);
    w.dialogs->file = w.scratch.filePath(QStringLiteral("grid.xlsx"));
    const auto write = directWriter(w);
    bench::alternate(
        state,
        [&] {
            dbhelpers::ExportaGrid(*w.screen->cxGrid1);
            return QFile::remove(w.dialogs->file);
        },
        [&] {
            write();
            return true;
        });
    state.counters["rows"] = w.screen->Q_Nota_Saida.recordCount();
}

BENCHMARK(BM_ScreenOverRawFirstScreenAlternating)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(50));
BENCHMARK(BM_ScreenFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(20));
BENCHMARK(BM_EngineFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(20));
BENCHMARK(BM_ScreenPageDownToLastRow)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(1));
BENCHMARK(BM_ScreenScrollToLastRow)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(3));
BENCHMARK(BM_ExportXlsxOverDirectAlternating)->Unit(benchmark::kMillisecond)->Iterations(bench::rounds(5));
BENCHMARK(BM_ExportXlsxScreenOneCompany)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportXlsScreenOneCompany)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char name[] = "bench_query_screen";
    static char* qtArgv[] = {name, nullptr};
    new QApplication(qtArgc, qtArgv);  // kept to the end of the process
    benchmark::Initialize(&argc, argv);
    tavro::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printAlternated("(a) first screen, the screen over raw sqlite3", "BM_ScreenOverRawFirstScreenAlternating");
    reporter.printRatio("(a) first screen, the screen over the engine layer", "BM_ScreenFirstScreen",
                        "BM_EngineFirstScreen");
    reporter.printAlternated("(c) XLSX export over libxlsxwriter directly", "BM_ExportXlsxOverDirectAlternating");
    reporter.printRatio("(c) XLS / XLSX, one company", "BM_ExportXlsScreenOneCompany", "BM_ExportXlsxScreenOneCompany");
    benchmark::Shutdown();
    return 0;
}
