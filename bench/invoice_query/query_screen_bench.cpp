// The invoice query screen on 100,000 demo invoices, offscreen:
//  (a) a one-year, all-companies search up to its first screen of rows drawn,
//      against the same statement opened and its first screen of rows read
//      through the engine layer alone;
//  (b) Ctrl+End in the grid after that search: the time to the last row drawn,
//      and the process's peak memory;
//  (c) the export button's XLSX against libxlsxwriter writing the same cells
//      directly; XLS (one company's year: the format holds 65,536 rows).
//
// TAVRO_BENCH_DB=PATH keeps the demo database between runs (made when missing).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "bench_support/ratio_reporter.h"
#include "dbhelpers/clause_switching.h"
#include "dbhelpers/grid_export.h"
#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"

namespace {

using namespace tavro;
using invoice_query::TF_Consulta_Nota_Saida;

constexpr int kInvoices = 100000;
const QDate kYearStart(2025, 1, 1), kYearEnd(2025, 12, 31);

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
        if (!QFile::exists(path)) {
            std::printf("making a demo database of %d invoices at %s\n", kInvoices, qPrintable(path));
            host::demo::DemoOptions options;
            options.invoices = kInvoices;
            host::demo::createDemoDatabase(path, options);
        }
        host::routines::installConnectionSetup(db::Session::defaultSession());
        made->database = std::make_unique<db::Database>(db::Session::defaultSession());
        made->database->setParams({QStringLiteral("DATABASE NAME=") + path});
        made->database->open();
        db::Query set;
        set.setSql(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));
        set.execSql();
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

void BM_ScreenFirstScreen(benchmark::State& state)
{
    World& w = world();
    int rows = 0;
    for (auto _ : state) {
        search(*w.screen, 0);
        drawGrid(*w.screen);
        rows = w.screen->Q_Nota_Saida.recordCount();
    }
    state.counters["rows"] = rows;
}

void BM_EngineFirstScreen(benchmark::State& state)
{
    World& w = world();
    const int visible = rowsOnScreen(*w.screen);
    int rows = 0;
    for (auto _ : state) {
        db::Query q;
        q.setSql(w.statement);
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
        q.open();
        int seen = 0;
        for (q.first(); !q.eof() && seen < visible; q.next(), ++seen)
            for (int c = 0; c < q.fieldCount(); ++c) {
                QVariant v = q.field(c).value();
                benchmark::DoNotOptimize(v);
            }
        rows = q.recordCount();
    }
    state.counters["rows"] = rows;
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

void BM_ExportXlsxScreen(benchmark::State& state)
{
    exportThroughTheScreen(state, "grid.xlsx", 0);
}

void BM_ExportXlsScreenOneCompany(benchmark::State& state)
{
    exportThroughTheScreen(state, "grid.xls", 1);
}

void BM_ExportXlsxScreenOneCompany(benchmark::State& state)
{
    exportThroughTheScreen(state, "grid1.xlsx", 1);
}

// The same cells written by libxlsxwriter directly: captions, numbers with
// the grid's format, dates as serial numbers with a date format, text.
void BM_ExportXlsxDirect(benchmark::State& state)
{
    World& w = world();
    search(*w.screen, 0);
    db::Query& q = w.screen->Q_Nota_Saida;
    ui::TableView& grid = *w.screen->cxGrid1;
    // The query column behind each grid column; the rows are read in place.
    std::vector<int> fields;
    std::vector<QByteArray> captions;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const db::Field* field = q.findField(grid.columnAt(c).fieldName);
        int at = -1;
        for (int i = 0; field && i < q.fieldCount(); ++i)
            if (&q.field(i) == field)
                at = i;
        fields.push_back(at);
        captions.push_back(grid.columnAt(c).caption.toUtf8());
    }
    const QByteArray file = QFile::encodeName(w.scratch.filePath(QStringLiteral("direct.xlsx")));
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "dd/mm/yyyy hh:mm");
        // A grid has far fewer columns than a sheet's 16-bit column numbers hold.
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const auto c = lxw_col_t(i);
            worksheet_set_column_pixels(sheet, c, c, grid.columnAt(int(i)).width, nullptr);
            worksheet_write_string(sheet, 0, c, captions[i].constData(), bold);
        }
        for (int r = 0; r < q.recordCount(); ++r) {
            const lxw_row_t row = lxw_row_t(r) + 1;
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto c = lxw_col_t(i);
                const QVariant v = q.valueAt(r, fields[i]);
                if (v.isNull())
                    worksheet_write_blank(sheet, row, c, nullptr);
                else if (v.typeId() == QMetaType::Double)
                    worksheet_write_number(sheet, row, c, v.toDouble(), money);
                else if (v.typeId() == QMetaType::QDateTime)
                    worksheet_write_number(sheet, row, c, double(epoch.msecsTo(v.toDateTime())) / 86400000.0, date);
                else
                    worksheet_write_string(sheet, row, c, v.toString().toUtf8().constData(), nullptr);
            }
        }
        workbook_close(book);
    }
    state.counters["rows"] = q.recordCount();
}

BENCHMARK(BM_ScreenFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScreenScrollToLastRow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportXlsxScreen)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportXlsxDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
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
    reporter.printRatio("(a) first screen", "BM_ScreenFirstScreen", "BM_EngineFirstScreen");
    reporter.printRatio("(c) XLSX export", "BM_ExportXlsxScreen", "BM_ExportXlsxDirect");
    reporter.printRatio("(c) XLS / XLSX, one company", "BM_ExportXlsScreenOneCompany", "BM_ExportXlsxScreenOneCompany");
    benchmark::Shutdown();
    return 0;
}
