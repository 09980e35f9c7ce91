#include "host/cli/query_detail.h"
#include "host/cli/value_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/db/query.h"
#include "platform/files/atomic_file.h"
#include "platform/report/outputs.h"
#include "platform/report/page_dump.h"
#include "platform/report/preview.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/query_model.h"
#include "platform/ui/table_view.h"

namespace tavro::host::cli {

namespace {

// Runs `step` on the modal window with this object name once it is up; a
// window that does not show within half a minute leaves a failure. The
// caller keeps the watch while it opens the window: the step may use its
// locals.
std::unique_ptr<QTimer> whenModalShows(const QString& name, Transcript& transcript, std::function<void(QWidget*)> step)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer.get(), &QTimer::timeout,
                     [timer = timer.get(), ticks, name, step = std::move(step), &transcript] {
                         QWidget* modal = QApplication::activeModalWidget();
                         const bool up = modal && modal->isVisible() && modal->objectName() == name;
                         if (!up && ++*ticks <= 6000)
                             return;
                         timer->stop();
                         if (up)
                             step(modal);
                         else
                             transcript.failures << QStringLiteral("the window %1 did not open").arg(name);
                     });
    timer->start();
    return timer;
}

// The grid row of the invoice asked for. With the number the screen lists it
// in every company; its rows carry no company, so only one listing can be
// opened unambiguously.
int detailRow(const DetailRequest& request, ui::TableView& grid, Transcript& transcript)
{
    db::Query* listed = grid.dataSet();
    const int rows = listed && listed->active() ? listed->recordCount() : 0;
    if (rows == 1)
        return 0;
    if (rows == 0)
        transcript.failures << QStringLiteral("invoice %1 is not listed").arg(request.invoice);
    else
        transcript.failures << QStringLiteral("invoice %1 is listed %2 times (in several companies) and the grid "
                                              "does not tell them apart; nothing was opened")
                                   .arg(request.invoice)
                                   .arg(rows);
    return -1;
}

// A double-click on a row of the grid, as the mouse gives it.
void doubleClick(ui::TableView& grid, int row)
{
    ui::GridSite* site = grid.site();
    while (site->model()->rowCount() <= row && site->model()->canFetchMore({}))
        site->model()->fetchMore({});
    const QModelIndex index = site->model()->index(row, 0);
    site->scrollTo(index);
    QWidget* viewport = site->viewport();
    const QPoint at = site->visualRect(index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// The print-out's preview answered by saving the file: PDF, or the page dump
// as JSON, each written whole or not at all.
void savePreview(const report::Document& document, const QString& file)
{
    if (QFileInfo(file).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) != 0) {
        report::writePdf(document, file);
        return;
    }
    files::writeFileAtomically(file, QJsonDocument(report::pageDump(document)).toJson());
}

// The occurrence report's grid, every column as shown.
void printGridTsv(ui::GridView& grid, QTextStream& out)
{
    ui::QueryModel& model = *grid.queryModel();
    std::vector<int> columns;
    QStringList header;
    for (int c = 0; c < model.columnCount(); ++c) {
        columns.push_back(c);
        header << model.headerData(c, Qt::Horizontal).toString();
    }
    writeTsv(grid.dataSet(), model, columns, header, out);
}

}  // namespace

void writeTsv(db::Query* rows, ui::QueryModel& model, const std::vector<int>& columns, const QStringList& header,
              QTextStream& out)
{
    QStringList cells;
    for (const QString& title : header)
        cells << tsvField(title);
    out << cells.join(u'\t') << "\n";
    // Row by row as the query fetches them: the listing starts at once and
    // holds no more than the query does.
    for (int r = 0; rows && rows->active() && rows->hasRow(r); ++r) {
        cells.clear();
        for (int c : columns)
            cells << tsvField(model.cellText(r, c));
        out << cells.join(u'\t') << "\n";
    }
}

void runDetail(const DetailRequest& request, ui::TableView& grid, Transcript& transcript, QTextStream& out)
{
    const int row = detailRow(request, grid, transcript);
    if (row < 0)
        return;
    bool opened = false;
    bool saved = false;
    QString saveError;
    QString occurrences;
    auto previous = report::installPreviewPresenter([&](report::Document& document) {
        try {
            savePreview(document, request.printOut);
            saved = true;
        } catch (const std::exception& e) {
            saveError = QString::fromUtf8(e.what());
        }
    });
    const auto watch =
        whenModalShows(QStringLiteral("F_Consulta_Nota_Saida_Detalhe"), transcript, [&](QWidget* detail) {
            opened = true;
            if (request.occurrences) {
                auto* button = detail->findChild<QAbstractButton*>(QStringLiteral("B_BO"));
                if (!button || !button->isVisible()) {
                    transcript.failures << QStringLiteral("the detail window of invoice %1 has no occurrence button "
                                                          "(occurrence reports are not enabled in the configuration)")
                                               .arg(request.invoice);
                } else {
                    const auto reportWatch = whenModalShows(
                        QStringLiteral("F_Consulta_Nota_Saida_Boletim_Ocorrencia"), transcript, [&](QWidget* report) {
                            QTextStream rows(&occurrences);
                            if (auto* list = report->findChild<ui::DataGrid*>(QStringLiteral("DBGrid1")))
                                printGridTsv(*list, rows);
                            else
                                transcript.failures << QStringLiteral("the occurrence report has no grid");
                            report->close();
                        });
                    button->click();
                }
            } else if (auto* button = detail->findChild<QAbstractButton*>(QStringLiteral("B_Imprime"))) {
                button->click();
            } else {
                transcript.failures << QStringLiteral("the detail window has no print button");
            }
            detail->close();
        });
    doubleClick(grid, row);
    report::installPreviewPresenter(std::move(previous));
    if (!saveError.isEmpty())
        transcript.failures << saveError;
    if (!transcript.failures.isEmpty())
        return;
    if (!opened)
        transcript.failures << QStringLiteral("the detail window did not open");
    else if (request.occurrences)
        out << occurrences;
    else if (!saved)
        transcript.failures << QStringLiteral("the print-out had nothing to show; nothing was written");
    else
        out << "printed invoice " << request.invoice << " to " << request.printOut << "\n";
}

}  // namespace tavro::host::cli
