/*
 * Lays out the report of accounting inconsistencies over a real query and checks the result as
 * positions and texts on the page. The fixture inserts two rows, one with a very long description,
 * and opens the query; layout() joins it to the report through a cursor and returns the finished
 * document. One test measures that document in millimetres converted to pixels. The other sends
 * the report through the print dialog, with scripted answers in place of a user.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/report/outputs.h"
#include "platform/report/query_cursor.h"
#include "reports/inconsistency_report.h"
#include "reports_fixture.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;
using namespace tavro::reports;
using namespace tavro::reports::test;
using report::mmToPx;

namespace {

class InconsistencyReport : public HostDatabase {
protected:
    void SetUp() override
    {
        HostDatabase::SetUp();
        const QString t = table("TAVRO_FIS", "INCONSISTENCIA_CONTABILIZACAO");
        // Longer than the 250 characters to which the query cuts its second description column, so
        // the test can tell which of the two was printed.
        longText = QStringLiteral("Conta contábil não encontrada para o lançamento ").repeated(8);  // 392 characters
        native(QStringLiteral("insert into %1 values (1, '2025-03-05 00:00:00', 123456, 'NF-e', '000123', '%2')")
                   .arg(t, longText));
        native(
            QStringLiteral("insert into %1 values (12, '2025-03-06 00:00:00', 7, 'Duplicata', 'D-9', 'Sem histórico')")
                .arg(t));
        // Selects the full descricao_erro through i.* and a shortened copy as descricao. The order
        // by date fixes which row comes first: the one of 5 March with the long text.
        query.setSql(
            QStringLiteral("select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                           "  from tavro_fis.inconsistencia_contabilizacao i\norder by i.data,\n         i.especie"));
        query.open();
    }

    report::Document layout()
    {
        // The period is merely a text for the heading. The second row is dated 06/03/2025 and is
        // printed all the same, because the query alone decides on the rows.
        report::Report r = RelatorioInconsistencia("COMERCIO SAO JOAO LTDA", "05/03/2025 a 05/03/2025");
        report::QueryCursor cursor(query);
        report::LayoutOptions options;
        // A fixed print time keeps the printed date from depending on the day the test runs.
        options.printedAt = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        return report::layoutReport(r, {{r.dataset, &cursor}}, options);
    }

    QString longText;
    db::Query query;
};

TEST_F(InconsistencyReport, HeaderColumnsAndTheFullDescriptionInAStretchingMemo)
{
    const report::Document d = layout();
    ASSERT_EQ(d.pageCount(), 1);
    keepPdf(d, "inconsistencias");
    // The expected width is the page of 210.079 mm less 12.7 mm, that is 197.379 mm.
    EXPECT_NEAR(d.page.bodyWidthPx(), mmToPx(210.079 - 12.7), 0.01);
    EXPECT_EQ(itemsOf(d, "pplbEmpresa")[0]["text"].toString(), "COMERCIO SAO JOAO LTDA");
    EXPECT_EQ(itemsOf(d, "pplbPeriodo")[0]["text"].toString(), "05/03/2025 a 05/03/2025");
    EXPECT_NEAR(itemsOf(d, "pplbEmpresa")[0]["x"].toDouble(), mmToPx(15.6), 0.01);
    const auto title = itemsOf(d, "ppLabel1")[0];
    EXPECT_EQ(title["text"].toString(), "Relação Inconsistências Contabilização");
    // The title is checked by its right edge, left plus width, which must lie at 196.9 mm.
    EXPECT_NEAR(title["x"].toDouble() + title["w"].toDouble(), mmToPx(196.9), 0.01);
    // Left edges in millimetres, first of the headings and then of the first data row. A heading
    // and a cell need not line up exactly: ppLabel7 starts at 49.5 and ESPECIE at 49.2.
    for (const auto& [name, x] : std::vector<std::pair<QString, double>>{{"ppLabel4", 0.8},
                                                                         {"ppLabel5", 13.2},
                                                                         {"ppLabel6", 40.2},
                                                                         {"ppLabel7", 49.5},
                                                                         {"ppLabel8", 86.5},
                                                                         {"ppLabel9", 108.0},
                                                                         {"DATA", 13.2},
                                                                         {"ESPECIE", 49.2},
                                                                         {"DOCUMENTO", 86.5},
                                                                         {"DESCRICAO_ERRO", 108.0}})
        EXPECT_NEAR(itemsOf(d, name)[0]["x"].toDouble(), mmToPx(x), 0.01) << name.toStdString();
    // Right-aligned cells end where their boxes end.
    const auto chave = itemsOf(d, "CHAVE")[0];
    // Ends at 48.4 mm, just short of the 49.2 mm where ESPECIE begins.
    EXPECT_NEAR(chave["x"].toDouble() + chave["w"].toDouble(), mmToPx(48.4), 0.01);
    EXPECT_EQ(d.style(*findItem(d, "CHAVE")).alignment, report::Alignment::Right);
    EXPECT_EQ(itemsOf(d, "DATA")[0]["text"].toString(), "05/03/2025");
    // Index 1 is the second row, the one of company 12.
    EXPECT_EQ(itemsOf(d, "CODIGO_EMPRESA")[1]["text"].toString(), "12");

    // The memo prints the whole description (the grid's column stops at 250)
    // and its row grows: the next row starts below the memo's last line.
    const auto memos = itemsOf(d, "DESCRICAO_ERRO");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0]["text"].toString(), longText);
    EXPECT_GT(memos[0]["h"].toDouble(), 3 * mmToPx(3.7));
    // ESPECIE of the second row stands for the top of that row. It must equal the first memo's top
    // plus its grown height, leaving neither a gap nor an overlap.
    EXPECT_NEAR(itemsOf(d, "ESPECIE")[1]["y"].toDouble(), memos[0]["y"].toDouble() + memos[0]["h"].toDouble(), 0.01);
    // Comes from the print time given in the options.
    EXPECT_EQ(itemsOf(d, "ppSystemVariable1")[0]["text"].toString(), "05/03/2025");
    EXPECT_EQ(itemsOf(d, "ppSystemVariable2")[0]["text"].toString(), "1");
}

TEST_F(InconsistencyReport, PrintGoesThroughThePrintDialog)
{
    // Takes the place of the real dialogs while in scope. With no answer queued, the print dialog
    // counts as cancelled and the function returns false.
    tavro::test::ScopedDialogs dialogs;
    // Cancelled: nothing printed.
    EXPECT_FALSE(ImprimeRelatorioInconsistencia(query, "X", "Y"));
    // Into a file chosen in the dialog: a PDF.
    dialogs->printAnswers.push_back(ui::PrintTarget{{}, dir.filePath("inconsistencias.pdf"), 1});
    // The queued answer names a file and no printer, so the same call now returns true and writes
    // there.
    EXPECT_TRUE(ImprimeRelatorioInconsistencia(query, "X", "Y"));
    QFile pdf(dir.filePath("inconsistencias.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so finding them shows that the content, and
    // not just the file name, is PDF.
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
}

}  // namespace
