// A 100,000-row listing to PDF: the report engine (layout into pages, then the
// shared renderer) against a loop that draws the same texts at the same places
// with QPainter directly. Run one benchmark per process to read its peak memory:
//   bench_report_listing --benchmark_filter=Engine
//   bench_report_listing --benchmark_filter=Direct
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include "platform/report/layout.h"
#include "platform/report/outputs.h"
#include "platform/report/text_measure.h"

using namespace tavro::report;

namespace {

// Builds one in-memory cursor of rows and turns it into a PDF in two ways, both writing to memory.
// Engine describes the listing as a report, lays it out into a document and renders that. Direct
// computes the page grid by hand and paints each text itself. Its coordinates repeat the heights
// and positions set in listing(), so a change to one must be made in the other. main creates the
// GUI application and fills the rows before either is timed.
constexpr int kRows = 100000;
// Direct steps by width plus 10, so its columns start at 0, 70, 300, 400 and 530.
const int kWidths[] = {60, 220, 90, 120, 150};

RowsCursor& rows()
{
    // Filled on the first call and kept for the process. All callers share one cursor and
    // therefore one position.
    static RowsCursor cursor = [] {
        RowsCursor c({"A", "B", "C", "D", "E"}, {});
        // Row 1000 reads 1000, "Cliente número 1000", "SP", "3,00" and "Documento 7000". The first
        // column is a double, the others are text.
        for (int i = 0; i < kRows; ++i)
            c.addRow({double(i), QStringLiteral("Cliente número %1").arg(i), QStringLiteral("SP"),
                      QStringLiteral("%1,00").arg(i % 997), QStringLiteral("Documento %1").arg(i * 7)});
        return c;
    }();
    return cursor;
}

Report listing()
{
    Report r;
    r.title = QStringLiteral("Listagem");
    // Must match the key under which Engine hands over the cursor.
    r.dataset = QStringLiteral("rows");
    r.pageHeader.height = 49;
    Element title;
    title.name = QStringLiteral("QRLabel1");
    title.text = QStringLiteral("Listagem de clientes");
    title.x = 400;
    title.y = 12;
    title.width = 318;
    title.height = 23;
    title.alignment = Alignment::Right;
    r.pageHeader.elements.push_back(title);
    r.columnHeader.height = 18;
    r.detail.height = 14;
    const QStringList fields{"A", "B", "C", "D", "E"};
    // Head and cell take the same width, which keeps them aligned. Neither sets x and both go in
    // through append, while the title and page number carry their own x.
    for (int i = 0; i < 5; ++i) {
        Element head;
        head.name = QStringLiteral("H%1").arg(i);
        head.text = fields[i];
        head.width = kWidths[i];
        head.height = 16;
        head.y = 2;
        r.columnHeader.append(head);
        Element cell;
        cell.name = QStringLiteral("C%1").arg(i);
        cell.kind = ElementKind::DataText;
        cell.field = fields[i];
        cell.width = kWidths[i];
        cell.height = 14;
        r.detail.append(cell);
    }
    r.pageFooter.height = 34;
    Element page;
    page.name = QStringLiteral("QRSysData2");
    page.kind = ElementKind::PageNumber;
    page.text = QStringLiteral("%1 de %2");
    page.x = 600;
    page.y = 8;
    page.width = 118;
    page.height = 14;
    r.pageFooter.elements.push_back(page);
    return r;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The highest resident size the process has reached, in kilobytes on Linux. It never falls, so
    // a second benchmark in the same process reports at least the first one's peak.
    return usage.ru_maxrss;
}

void Engine(benchmark::State& state)
{
    long pages = 0;
    for (auto _ : state) {
        Report r = listing();
        // The whole document exists before rendering starts, so the peak includes all the pages as
        // well as the PDF bytes.
        const Document d = layoutReport(r, {{QStringLiteral("rows"), &rows()}});
        const QByteArray pdf = renderPdf(d);
        pages = d.pageCount();
        benchmark::DoNotOptimize(pdf.size());
    }
    state.counters["pages"] = double(pages);
    state.counters["peak_MB"] = peakKb() / 1024.0;
}

// The same texts at the same places: one QPainter loop, no page model.
void Direct(benchmark::State& state)
{
    long pages = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // The page has no margins of its own; the translate below adds the 10 mm.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        // Positions are in 96ths of an inch. At a writer resolution of 1200 dpi the factor is
        // 12.5.
        const double scale = writer.logicalDpiX() / 96.0;
        const double margin = mmToPx(10);
        const QFont font = toQFont(FontSpec{});
        const double body = PageSetup().bodyHeightPx() - 34;
        // Rows per page round down and pages round up. A body of 1,000 leaves 933 for rows, so 66
        // fit, and 100,000 rows need 1,516 pages, the last with 10 rows.
        const int perPage = int((body - 49 - 18) / 14);
        const int total = (kRows + perPage - 1) / perPage;
        auto text = [&](double x, double y, double w, double h, const QString& s, Qt::Alignment a) {
            painter.drawText(QRectF(x, y, w, h), a | Qt::AlignTop | Qt::TextSingleLine, s);
        };
        RowsCursor& c = rows();
        // The shared cursor is at its end after an earlier pass; without the rewind the pages
        // would have no rows.
        c.first();
        const QStringList fields{"A", "B", "C", "D", "E"};
        for (int page = 1; page <= total; ++page) {
            // The painter already starts on page one, so a break there would leave a blank first
            // page.
            if (page > 1)
                writer.newPage();
            // Paired with the restore below. Without it scale and margin would pile up, 12.5
            // becoming 156.25 on page two.
            painter.save();
            painter.scale(scale, scale);
            painter.translate(margin, margin);
            painter.setFont(font);
            text(400, 12, 318, 23, QStringLiteral("Listagem de clientes"), Qt::AlignRight);
            double x = 0;
            for (int i = 0; i < 5; ++i) {
                // 51 is the page header's 49 plus the heads' offset of 2; the rows start at 67,
                // which is 49 plus 18.
                text(x, 51, kWidths[i], 16, fields[i], Qt::AlignLeft);
                x += kWidths[i] + 10;
            }
            double y = 67;
            for (int row = 0; row < perPage && !c.eof(); ++row, c.next()) {
                x = 0;
                for (int i = 0; i < 5; ++i) {
                    // Numbers print with six significant digits, enough for 99999; from 1,000,000
                    // on they would switch to exponent form.
                    const QVariant v = c.value(fields[i]);
                    text(x, y, kWidths[i], 14,
                         v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString(), Qt::AlignLeft);
                    x += kWidths[i] + 10;
                }
                y += 14;
            }
            text(600, body + 8, 118, 14, QStringLiteral("%1 de %2").arg(page).arg(total), Qt::AlignLeft);
            painter.restore();
        }
        // Finishes the PDF, so the size read below is that of the complete file.
        painter.end();
        pages = total;
        benchmark::DoNotOptimize(bytes.size());
    }
    state.counters["pages"] = double(pages);
    state.counters["peak_MB"] = peakKb() / 1024.0;
}

BENCHMARK(Engine)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Direct)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    // Set before the application is constructed, since that is when Qt picks its platform plugin.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    rows();  // the data is shared, not measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
