// The invoice query screen on a demo database, driven through its controls.
#include "invoice_query/U_Consulta_Nota_Saida.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <utility>

#include "dbhelpers/clause_switching.h"
#include "dbhelpers/query_helpers.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/C_PesquisaGlobal.h"
#include "host/demo/demo_data.h"
#include "host/host_db.h"
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/fault_injection.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/report/page_dump.h"
#include "platform/report/preview.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar_band.h"
#include "runtime/guard.h"
#include "support/demo_database.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/widget_driver.h"

using namespace tavro;
using invoice_query::TF_Consulta_Nota_Saida;

namespace {

using db::testing::Engine;

// The query screen open on the program's demo database of the engine.
class ConsultaNotaSaida : public test::DemoDatabaseTest {
protected:
    // Renames a table of a schema ("SCHEMA.TABLE" to "NEW") from another
    // connection, as another program would.
    static void renameTable(const std::string& from, const std::string& to)
    {
        if (current_ == Engine::SQLite) {
            // The host keeps schema.table as schema__table in the file.
            const std::string schema = from.substr(0, from.find('.'));
            const std::string sql =
                "ALTER TABLE " + schema + "__" + from.substr(from.find('.') + 1) + " RENAME TO " + schema + "__" + to;
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(engineDatabase(Engine::SQLite).name().toUtf8().constData(), &handle), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            sqlite3_close(handle);
        } else {
            // Never wait on a lock of the screen's own connection.
            db::testing::postgresAdmin(engineDatabase(Engine::PostgreSQL).serverUri(),
                                       "SET lock_timeout = '3s'; ALTER TABLE " + from + " RENAME TO " + to);
        }
    }
    // Count and total of the fiscal-book invoices matching a condition, read
    // straight from the host tables.
    static std::pair<int, double> direct(const QString& condition)
    {
        db::Query q;
        q.setSql(QStringLiteral("SELECT COUNT(*) N, SUM(NS.VALOR_TOTAL) T FROM TAVRO_MAT.NOTA_SAIDA NS, "
                                "TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE NS.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 AND ") +
                 condition);
        q.open();
        return {int(q.fieldByName("N").asFloat()), q.fieldByName("T").asFloat()};
    }
    std::pair<int, double> shown()
    {
        db::Query& q = screen->Q_Nota_Saida;
        double total = 0;
        for (q.first(); !q.eof(); q.next())
            total += q.fieldByName("VALOR_TOTAL").asFloat();
        return {q.recordCount(), total};
    }
    void SetUp() override
    {
        DemoDatabaseTest::SetUp();
        if (IsSkipped())
            return;
        screen = std::make_unique<TF_Consulta_Nota_Saida>();
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }
    void type(const char* objectName, const QString& text)
    {
        auto* edit = screen->findChild<QLineEdit*>(QLatin1String(objectName));
        ASSERT_NE(edit, nullptr) << objectName;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    void setDates(const QDate& from, const QDate& to)
    {
        screen->findChild<ui::DateEdit*>("DataInicialEd")->setDate(from);
        screen->findChild<ui::DateEdit*>("DataFinalEd")->setDate(to);
    }
    void search() { QTest::mouseClick(screen->findChild<QToolButton*>("b_executa"), Qt::LeftButton); }

    std::unique_ptr<TF_Consulta_Nota_Saida> screen;
};

INSTANTIATE_TEST_SUITE_P(Engines, ConsultaNotaSaida, TAVRO_ALL_ENGINES);

const QDate kFrom(2000, 1, 1), kTo(2099, 12, 31);

// What a search sends is the statement file the host statement tests run,
// with the clauses it does not use remarked: switched back on, the text is the
// file's, line for line.
TEST_P(ConsultaNotaSaida, SearchRunsTheStatementTheHostStatementTestsRun)
{
    setDates(kFrom, kTo);
    search();
    ASSERT_TRUE(screen->Q_Nota_Saida.active());
    const QStringList tags{QStringLiteral("NOTA_SAIDA"), QStringLiteral("DATA_EMISSAO"), QStringLiteral("EMPRESA"),
                           QStringLiteral("CODIGO_CLIENTE")};
    const QString sent = screen->Q_Nota_Saida.sqlLines().join(u'\n');
    EXPECT_NE(sent, dbhelpers::AlternaClausulas(sent, tags, true));  // a search remarks the code clauses
    EXPECT_EQ(dbhelpers::AlternaClausulas(sent, tags, true).trimmed(),
              host::testing::statement("consulta_nota_saida").trimmed());
}

TEST_P(ConsultaNotaSaida, OpensEmptyOnTheServerDateAndTheSessionCompany)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Consulta Notas Fiscais"));
    EXPECT_TRUE(screen->Q_Nota_Saida.active());
    EXPECT_EQ(screen->Q_Nota_Saida.recordCount(), 0);
    const QDate today = dbhelpers::DataHoraServidor().date();
    EXPECT_EQ(screen->DataInicialEd->date(), today);
    EXPECT_EQ(screen->DataFinalEd->date(), today);
    EXPECT_EQ(screen->edEmpresa->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->L_Empresa->text(),
              dbhelpers::BuscaValor("TAVRO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1).toString());
    EXPECT_FALSE(screen->L_Empresa->text().isEmpty());
    EXPECT_TRUE(screen->Label3->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), screen->nEdit1);
}

TEST_P(ConsultaNotaSaida, SearchesReturnWhatTheHostTablesHold)
{
    setDates(kFrom, kTo);
    struct Case {
        const char* empresa;
        const char* cliente;
        QString condition;
    };
    db::Query anyCustomer;
    anyCustomer.setSql("SELECT MIN(CODIGO_CLIENTE) C FROM TAVRO_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = 1");
    anyCustomer.open();
    const QString customer = QString::number(anyCustomer.fieldByName("C").asInteger());
    const Case cases[] = {
        {"0", "", QStringLiteral("1 = 1")},
        {"1", "", QStringLiteral("NS.CODIGO_EMPRESA = 1")},
        {"2", "", QStringLiteral("NS.CODIGO_EMPRESA = 2")},
        {"1", nullptr, QStringLiteral("NS.CODIGO_EMPRESA = 1 AND NS.CODIGO_CLIENTE = ") + customer},
        {"999", "", QStringLiteral("NS.CODIGO_EMPRESA = 999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        type("edEmpresa", QString::fromLatin1(c.empresa));
        type("nEdit1", c.cliente ? QString::fromLatin1(c.cliente) : customer);
        search();
        const auto expected = direct(c.condition);
        const auto got = shown();
        EXPECT_EQ(got.first, expected.first);
        EXPECT_NEAR(got.second, expected.second, 0.005);
    }
    EXPECT_GT(direct("1 = 1").first, 0);
    EXPECT_EQ(screen->L_Empresa->text(), QString());  // company 999 does not exist

    // A number finds that invoice in every company, whatever else is typed.
    type("edEmpresa", "1");
    setDates(QDate(2001, 1, 1), QDate(2001, 1, 1));
    db::Query first;
    first.setSql("SELECT MIN(NOTA_SAIDA) N FROM TAVRO_MAT.NOTA_SAIDA");
    first.open();
    const QString number = QString::number(first.fieldByName("N").asInteger());
    type("SpinEdit1", number);
    search();
    const auto byNumber = direct(QStringLiteral("NS.NOTA_SAIDA = ") + number);
    EXPECT_GT(byNumber.first, 0);
    EXPECT_EQ(shown().first, byNumber.first);
    type("SpinEdit1", "0");
    search();
    EXPECT_EQ(shown().first, 0);  // back to the date search of one day without invoices
}

TEST_P(ConsultaNotaSaida, CancelledRedDeniedTealUnlessSelected)
{
    type("edEmpresa", "0");
    setDates(kFrom, kTo);
    search();
    ui::QueryModel* model = screen->cxGrid1->queryModel();
    const int situacao = model->columnOfField("DESCRICAO_SITUACAO");
    const QColor normal = screen->palette().color(QPalette::WindowText);
    std::map<QString, int> seen;
    for (int row = 0; row < screen->Q_Nota_Saida.recordCount(); ++row) {
        model->ensureFetched(row);
        const QString text = model->cellText(row, situacao);
        ui::CellDraw cell;
        cell.row = row;
        cell.column = 0;
        cell.textColor = Qt::green;
        screen->cxGrid1->onCustomDrawCell(cell);
        const QColor expected = text == "Cancelada"  ? QColor(255, 0, 0)
                                : text == "Denegada" ? QColor(29, 158, 165)
                                                     : normal;
        EXPECT_EQ(cell.textColor, expected) << text.toStdString();
        cell.selected = true;
        cell.textColor = Qt::green;
        screen->cxGrid1->onCustomDrawCell(cell);
        EXPECT_EQ(cell.textColor, QColor(Qt::green));
        ++seen[text];
    }
    EXPECT_GT(seen["Cancelada"], 0);
    EXPECT_GT(seen["Impressa"], 0);
}

TEST_P(ConsultaNotaSaida, ExportButtonWritesTheGridAndDoesNothingOnAnEmptyResult)
{
    QTemporaryDir out;
    const QString path = out.filePath("notas.xlsx");
    test::ScopedDialogs dialogs;
    dialogs->fileAnswers.push_back(path);
    auto* button = screen->findChild<QToolButton*>("btnExportaExcel");
    QTest::mouseClick(button, Qt::LeftButton);  // empty grid: nothing asked
    EXPECT_TRUE(dialogs->asked.empty());

    type("edEmpresa", "1");
    setDates(kFrom, kTo);
    search();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Exportação do grid concluída."));
    const test::ReadSheet sheet = test::readSpreadsheet(path);
    ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
    ASSERT_EQ(int(sheet.rows.size()), screen->Q_Nota_Saida.recordCount() + 1);
    EXPECT_EQ(sheet.rows[0][0].value.toString(), QStringLiteral("Nota Saída"));
    EXPECT_EQ(sheet.rows[0][10].value.toString(), QStringLiteral("Usuário Cancelamento"));
    EXPECT_EQ(sheet.rows[1][5].type, QStringLiteral("date"));
    EXPECT_EQ(sheet.rows[1][7].type, QStringLiteral("number"));
    EXPECT_EQ(sheet.rows[1][7].format, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.rows[1][4].type, QStringLiteral("text"));

    // The screen after a search, for a person to look at.
    screen->grab().save(QStringLiteral(TAVRO_TESTS_DIR "/../build/consulta_nota_saida.png"));
}

// The characters a cell read back shows in its format.
int shownLength(const test::ReadCell& cell)
{
    if (cell.type == "text")
        return int(cell.value.toString().size());
    if (cell.type == "date")
        return int(cell.format.size());
    if (cell.type == "number") {
        const double v = cell.value.toDouble();
        if (cell.format == QLatin1String("#,##0.00"))
            return int(QLocale::c().toString(v, 'f', 2).size());
        return int(QString::number(v, 'g', 11).size());
    }
    return 0;
}

// Both formats open readable: named after the screen, caption row frozen and
// filtered, columns wide enough for caption and values, cancelled and denied
// rows in the grid's colours, the rest in the sheet's.
TEST_P(ConsultaNotaSaida, ExportsOpenReadableInTheGridsColours)
{
    type("edEmpresa", "0");
    setDates(kFrom, kTo);
    search();
    const int rowCount = screen->Q_Nota_Saida.recordCount();
    ASSERT_GT(rowCount, 0);
    auto* button = screen->findChild<QToolButton*>("btnExportaExcel");
    QTemporaryDir out;
    for (const char* file : {"notas.xlsx", "notas.xls"}) {
        SCOPED_TRACE(file);
        const QString path = out.filePath(QLatin1String(file));
        test::ScopedDialogs dialogs;
        dialogs->fileAnswers.push_back(path);
        QTest::mouseClick(button, Qt::LeftButton);
        const test::ReadSheet sheet = test::readSpreadsheet(path);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        ASSERT_EQ(int(sheet.rows.size()), rowCount + 1);
        EXPECT_EQ(sheet.sheetName, QStringLiteral("Consulta Notas Fiscais"));
        EXPECT_EQ(sheet.frozenRows, 1);
        const size_t columns = sheet.rows[0].size();
        EXPECT_EQ(sheet.autofilter, QStringLiteral("A1:%1%2").arg(QChar(u'A' + int(columns) - 1)).arg(rowCount + 1));

        size_t situacao = columns;
        for (size_t c = 0; c < columns; ++c)
            if (sheet.rows[0][c].value.toString() == QStringLiteral("Situação"))
                situacao = c;
        ASSERT_LT(situacao, columns);
        std::map<QString, int> painted;
        std::vector<int> longest(columns, 0);
        for (size_t r = 1; r < sheet.rows.size(); ++r) {
            const QString state = sheet.rows[r][situacao].value.toString();
            const QString colour = state == "Cancelada" ? "FF0000" : state == "Denegada" ? "1D9EA5" : "";
            for (size_t c = 0; c < columns; ++c) {
                const test::ReadCell& cell = sheet.rows[r][c];
                longest[c] = std::max(longest[c], shownLength(cell));
                if (cell.type != "empty") {
                    EXPECT_EQ(cell.color, colour) << "row " << r << " column " << c;
                }
                EXPECT_EQ(cell.fill, QString());
            }
            painted[colour] += 1;
        }
        EXPECT_GT(painted["FF0000"], 0);
        EXPECT_GT(painted["1D9EA5"], 0);
        EXPECT_GT(painted[""], 0);
        ASSERT_EQ(sheet.widths.size(), columns);
        for (size_t c = 0; c < columns; ++c) {
            const int caption = int(sheet.rows[0][c].value.toString().size());
            EXPECT_GE(sheet.widths[c], std::min(60, std::max(caption, longest[c])))
                << sheet.rows[0][c].value.toString().toStdString();
            EXPECT_TRUE(sheet.rows[0][c].color.isEmpty());
        }
    }
}

TEST_P(ConsultaNotaSaida, StartAfterEndIsRefusedAndTheGridStays)
{
    type("edEmpresa", "0");
    setDates(kFrom, kTo);
    search();
    const int before = screen->Q_Nota_Saida.recordCount();
    ASSERT_GT(before, 0);
    test::ScopedDialogs dialogs;
    setDates(QDate(2026, 2, 1), QDate(2026, 1, 1));
    search();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("A data inicial é posterior à data final."));
    EXPECT_EQ(screen->Q_Nota_Saida.recordCount(), before);
}

TEST_P(ConsultaNotaSaida, DatabaseErrorDuringASearchKeepsTheGridAndShowsTheMessage)
{
    type("edEmpresa", "0");
    setDates(kFrom, kTo);
    search();
    auto* model = screen->cxGrid1->queryModel();
    ASSERT_GT(model->rowCount(), 0);
    const QString firstRow = model->cellText(0, 0) + model->cellText(0, 4);
    // A result read only in part keeps SQLite's read lock (in its rollback
    // journal) against other connections' writes: read it to its end first.
    model->fetchAll();
    const int before = model->rowCount();
    // Another connection takes away a table the search reads.
    renameTable("TAVRO_VEN.DEVOLUCAO_CLIENTE_NOTA", "GONE");
    test::ScopedDialogs dialogs;
    type("edEmpresa", "1");
    search();
    renameTable("TAVRO_VEN.GONE", "DEVOLUCAO_CLIENTE_NOTA");
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.contains(QStringLiteral("devolucao_cliente_nota"), Qt::CaseInsensitive))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_TRUE(screen->Q_Nota_Saida.active());
    EXPECT_EQ(model->rowCount(), before);
    EXPECT_EQ(model->cellText(0, 0) + model->cellText(0, 4), firstRow);
    // The next search works again and narrows to the company.
    search();
    EXPECT_LT(model->rowCount(), before);
    EXPECT_EQ(shown(), direct(QStringLiteral("NS.CODIGO_EMPRESA = 1")));
}

// The code fields are numeric edits: letters are refused, codes are drawn
// as numbers (the customer with thousands separators), and a number beyond
// nine digits is refused with a message when the field is left.
TEST_P(ConsultaNotaSaida, CodeFieldsAreNumericEdits)
{
    type("nEdit1", "1a0b11");
    EXPECT_EQ(screen->nEdit1->text(), QStringLiteral("1011"));
    type("SpinEdit1", "");
    screen->SpinEdit1->setText(QStringLiteral("1234567"));
    screen->nEdit1->setText(QStringLiteral("1234567"));
    EXPECT_EQ(screen->nEdit1->shownText(), QStringLiteral("1.234.567"));
    EXPECT_EQ(screen->SpinEdit1->shownText(), QStringLiteral("1234567"));
    test::ScopedDialogs dialogs;
    screen->SpinEdit1->setFocus();
    screen->SpinEdit1->setText(QStringLiteral("1234567890"));
    QTest::keyClick(screen->SpinEdit1, Qt::Key_Tab);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Informe um número de 0 a 999.999.999."));
    EXPECT_EQ(QApplication::focusWidget(), screen->SpinEdit1);
    screen->SpinEdit1->setText(QStringLiteral("0"));
}

TEST_P(ConsultaNotaSaida, LabelsFollowTheCodesWhenTheFieldsAreLeft)
{
    type("edEmpresa", "0");
    type("nEdit1", "");
    screen->SpinEdit1->setFocus();
    EXPECT_EQ(screen->L_Empresa->text(), QStringLiteral("< Todas >"));
    EXPECT_EQ(screen->Label3->text(), QStringLiteral("< Todos >"));
    type("nEdit1", "99999999");
    screen->SpinEdit1->setFocus();
    EXPECT_EQ(screen->Label3->text(), QString());
}

// F3 in a code field opens the shared lookup dialog on that field's
// statement; the row chosen fills the field and its name label, a cancelled
// lookup changes nothing.
TEST_P(ConsultaNotaSaida, F3LooksUpCompaniesAndCustomers)
{
    framework::TF_PesquisaGlobal lookup;
    framework::F_PesquisaGlobal = &lookup;
    struct Case {
        const char* field;
        const char* label;
        const char* typed;      // the search text
        int codeColumn;         // of the lookup's grid, from 0
        const char* firstLine;  // of the statement the lookup ran
        const char* table;
        const char* key;
    } cases[] = {
        {"edEmpresa", "L_Empresa", "", 1,
         "SELECT /*PRG#4304*/ Razao_Social \"Razão Social\", Codigo_Empresa \"Código\"", "TAVRO_FIS.EMPRESA",
         "CODIGO_EMPRESA"},
        {"nEdit1", "Label3", "ME", 0, "SELECT /*PRG#4304*/ Codigo_CLIENTE \"Código\",razao_social \"Razão Social\" ",
         "TAVRO_FIN.CLIENTE", "CODIGO_CLIENTE"},
    };
    for (const Case& c : cases) {
        auto* edit = screen->findChild<QLineEdit*>(QLatin1String(c.field));
        auto* label = screen->findChild<QLabel*>(QLatin1String(c.label));
        ASSERT_TRUE(edit && label);
        type(c.field, "");
        const QString before = edit->text();
        // Cancelled: nothing changes.
        test::whenModalShows([&](QWidget* modal) {
            EXPECT_EQ(modal, &lookup);
            QTest::mouseClick(lookup.B_Cancela, Qt::LeftButton);
        });
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
        EXPECT_EQ(edit->text(), before);
        EXPECT_EQ(lookup.Query.sqlLines().value(0), QString::fromUtf8(c.firstLine));
        EXPECT_EQ(lookup.Query.sqlLines().size(), 3);

        // Chosen: the second row found (not the one the grid starts on).
        QString code;
        test::whenModalShows([&](QWidget*) {
            lookup.Word_Search->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(lookup.Word_Search, Qt::Key_Return);
            ASSERT_GE(lookup.DBGrid1->queryModel()->rowCount(), 2) << c.field;
            const QModelIndex second = lookup.DBGrid1->queryModel()->index(1, c.codeColumn);
            code = QString::number(qlonglong(lookup.DBGrid1->queryModel()->data(second).toString().toDouble()));
            QTest::mouseDClick(lookup.DBGrid1->viewport(), Qt::LeftButton, {},
                               lookup.DBGrid1->visualRect(second).center());
        });
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(edit->text(), code) << c.field;
        EXPECT_EQ(label->text(), dbhelpers::BuscaValor(QLatin1String(c.table), "RAZAO_SOCIAL", QLatin1String(c.key), "",
                                                       code.toLongLong())
                                     .toString());
        EXPECT_FALSE(label->text().isEmpty());
    }
    framework::F_PesquisaGlobal = nullptr;
}

// The filter narrows the search, and later searches switch their clauses
// inside the filtered statement.
TEST_P(ConsultaNotaSaida, FilterNarrowsTheSearchAndStaysOverLaterSearches)
{
    setDates(kFrom, kTo);
    type("edEmpresa", "0");
    search();
    db::Query& q = screen->Q_Nota_Saida;
    int cancelled = 0;
    for (q.first(); !q.eof(); q.next())
        cancelled += q.fieldByName("DESCRICAO_SITUACAO").asString() == QLatin1String("Cancelada");
    ASSERT_GT(cancelled, 1);
    ASSERT_GT(q.recordCount(), cancelled);

    bool ran = false;
    test::whenModalShows([&ran](QWidget* modal) {
        ran = true;
        test::child<QPlainTextEdit>(modal, "MemoWhere")->setPlainText("\"DESCRICAO_SITUACAO\" = 'Cancelada'");
        QTest::mouseClick(test::child<QToolButton>(modal, "B_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(screen->B_Filtro, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(q.recordCount(), cancelled);
    EXPECT_EQ(screen->cxGrid1->queryModel()->rowCount(), std::min(cancelled, ui::QueryModel::kFetchBatch));

    // One invoice number: the number clause inside the filter.
    q.first();
    const QString number = q.fieldByName("NOTA_SAIDA").asString();
    type("SpinEdit1", number);
    search();
    ASSERT_GE(q.recordCount(), 1);
    for (q.first(); !q.eof(); q.next()) {
        EXPECT_EQ(q.fieldByName("NOTA_SAIDA").asString(), number);
        EXPECT_EQ(q.fieldByName("DESCRICAO_SITUACAO").asString(), QStringLiteral("Cancelada"));
    }
    // Back to the dates: the cancelled ones again.
    type("SpinEdit1", "0");
    search();
    EXPECT_EQ(q.recordCount(), cancelled);
}

// Every statement and every fetch of a piece of the screen's database work is
// made to fail in turn: each time the engine's error is the message shown,
// what the user sees is what was there before, no transaction is left open,
// and the same work without the fault gives the clean result.
class ConsultaNotaSaidaFaults : public ConsultaNotaSaida {
protected:
    using Shown = std::vector<std::string>;
    struct Work {
        const char* name;
        std::function<void()> prepare;  // brings the screen to where the work starts
        std::function<void()> run;
        std::function<Shown()> shown;  // what the user sees, in parts
        // Parts read one by one (a window that opens with what it could
        // read): a failure leaves each part as before or as the clean run
        // shows it, never anything in between.
        bool partsApart = false;
        // What the screen puts in front of the engine's message, if anything.
        std::vector<std::string> messagePrefixes{""};
        // How many of the faults the work rides out by design, showing no
        // message and the clean result.
        int quietFaults = 0;
    };

    void sweep(const Work& work)
    {
        SCOPED_TRACE(work.name);
        db::Connection& connection = *database_->handle();
        // A clean run: what it shows and how many statements and fetches it takes.
        work.prepare();
        const Shown before = work.shown();
        connection.injectFaults({});
        work.run();
        const db::FaultCounts total = connection.faultCounts();
        connection.clearFaults();
        const Shown clean = work.shown();
        ASSERT_NE(clean, before);
        ASSERT_GT(total.statements, 0);
        ASSERT_GT(total.fetches, 0);

        int quiet = 0;
        for (const bool statements : {true, false}) {
            const int last = statements ? total.statements : total.fetches;
            for (int n = 1; n <= last; ++n) {
                SCOPED_TRACE((statements ? "statement " : "fetch ") + std::to_string(n));
                work.prepare();
                ASSERT_EQ(work.shown(), before);
                db::FaultPlan plan;
                (statements ? plan.failStatement : plan.failFetch) = n;
                test::ScopedDialogs dialogs;
                connection.injectFaults(plan);
                work.run();
                connection.clearFaults();
                const std::string injected = std::string(db::kInjectedFaultMessage) +
                                             (statements ? " at statement " : " at fetch ") + std::to_string(n);
                if (dialogs->messages().empty() && work.shown() == clean) {
                    ++quiet;
                    continue;
                }
                ASSERT_EQ(dialogs->messages().size(), 1u);
                const std::string message = dialogs->messages()[0].text.toStdString();
                EXPECT_TRUE(std::any_of(work.messagePrefixes.begin(), work.messagePrefixes.end(),
                                        [&](const std::string& prefix) { return message == prefix + injected; }))
                    << message;
                const Shown failed = work.shown();
                ASSERT_EQ(failed.size(), before.size());
                for (size_t part = 0; part < failed.size(); ++part)
                    EXPECT_TRUE(failed[part] == before[part] || (work.partsApart && failed[part] == clean[part]))
                        << "part " << part << " shows:\n"
                        << failed[part];
                EXPECT_FALSE(connection.driver().inTransaction());
            }
        }
        EXPECT_EQ(quiet, work.quietFaults);
        // Without the fault the work gives what it gave at first.
        work.prepare();
        work.run();
        EXPECT_EQ(work.shown(), clean);
    }

    // The two name labels and every row of the grid, one line each.
    std::string screenState() const
    {
        QStringList state{screen->L_Empresa->text(), screen->Label3->text()};
        auto* model = screen->cxGrid1->queryModel();
        state << QString::number(screen->Q_Nota_Saida.recordCount());
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                state << model->cellText(row, column);
        return state.join(u'\n').toStdString();
    }
    static std::string rowsOf(const QAbstractItemModel* model)
    {
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column)
                rows << model->index(row, column).data().toString();
        return rows.join(u'\n').toStdString();
    }
    void leaveField() { screen->SpinEdit1->setFocus(); }
    // A new screen, shown (and so opened) without faults.
    void newScreen()
    {
        screen.reset();
        screen = std::make_unique<TF_Consulta_Nota_Saida>();
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }

    void SetUp() override
    {
        ConsultaNotaSaida::SetUp();
        if (IsSkipped())
            return;
        // Company 1's invoices in the narrowest range of issue dates that
        // holds a few of them, so each step of a sweep stays small.
        db::Query dates;
        dates.setSql(QStringLiteral("SELECT NS.DATA_EMISSAO, NS.NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA NS, "
                                    "TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE NS.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                    "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 AND NS.CODIGO_EMPRESA = 1 "
                                    "ORDER BY NS.DATA_EMISSAO"));
        dates.open();
        ASSERT_GE(dates.recordCount(), 4);
        first = dates.fieldByName("DATA_EMISSAO").asDateTime().date();
        someNumber = dates.fieldByName("NOTA_SAIDA").asString();
        dates.moveTo(4);
        fourth = dates.fieldByName("DATA_EMISSAO").asDateTime().date();
    }
    // Those few invoices on the grid.
    void searchFew()
    {
        type("edEmpresa", "1");
        leaveField();
        setDates(first, fourth);
        search();
        ASSERT_GE(screen->Q_Nota_Saida.recordCount(), 4);
    }

    QDate first, fourth;
    QString someNumber;
};

INSTANTIATE_TEST_SUITE_P(Engines, ConsultaNotaSaidaFaults, TAVRO_ALL_ENGINES);

// The search, and the name lookups when a code field is left.
TEST_P(ConsultaNotaSaidaFaults, SearchAndNameLookups)
{
    db::Query customers;
    customers.setSql(QStringLiteral("SELECT CODIGO_CLIENTE FROM TAVRO_FIN.CLIENTE ORDER BY CODIGO_CLIENTE"));
    customers.open();
    ASSERT_GE(customers.recordCount(), 2);
    const QString customerA = customers.fieldByName("CODIGO_CLIENTE").asString();
    customers.next();
    const QString customerB = customers.fieldByName("CODIGO_CLIENTE").asString();

    const auto shown = [this] { return Shown{screenState()}; };
    sweep({"search",
           [&] {
               type("SpinEdit1", someNumber);
               search();
               type("SpinEdit1", "0");
               type("edEmpresa", "1");
               leaveField();
               setDates(first, fourth);
           },
           [&] { search(); }, shown});
    sweep({"company name",
           [&] {
               type("edEmpresa", "1");
               leaveField();
               type("edEmpresa", "2");
           },
           [&] { leaveField(); }, shown});
    sweep({"customer name",
           [&] {
               type("nEdit1", customerA);
               leaveField();
               type("nEdit1", customerB);
           },
           [&] { leaveField(); }, shown});
}

// Opening the screen: a screen that cannot open is not shown.
TEST_P(ConsultaNotaSaidaFaults, Opening)
{
    sweep({"opening",
           [&] {
               screen.reset();
               screen = std::make_unique<TF_Consulta_Nota_Saida>();
           },
           [&] { screen->show(); },
           [&] {
               if (!screen->isVisible())
                   return Shown{"not shown"};
               return Shown{screenState(), screen->Q_Nota_Saida.active() ? "open" : "closed",
                            screen->DataInicialEd->date().toString(Qt::ISODate).toStdString(),
                            screen->DataFinalEd->date().toString(Qt::ISODate).toStdString()};
           }});
}

// The filter dialog: its trial of the condition and the search it then runs.
TEST_P(ConsultaNotaSaidaFaults, Filter)
{
    const QString criterion = QStringLiteral("\"NOTA_SAIDA\" = ") + someNumber;
    sweep({"filter",
           [&] {
               newScreen();
               searchFew();
           },
           [&] {
               bool ran = false;
               test::whenModalShows([&](QWidget* modal) {
                   ran = true;
                   test::child<QPlainTextEdit>(modal, "MemoWhere")->setPlainText(criterion);
                   QTest::mouseClick(test::child<QToolButton>(modal, "B_OK"), Qt::LeftButton);
                   // A condition the database refused keeps the dialog up.
                   if (modal->isVisible())
                       QTest::mouseClick(test::child<QToolButton>(modal, "B_Cancela"), Qt::LeftButton);
               });
               QTest::mouseClick(screen->B_Filtro, Qt::LeftButton);
               EXPECT_TRUE(ran);
           },
           // Also what the next search runs and the condition the dialog
           // offers next time.
           [&] {
               return Shown{screenState(), screen->Q_Nota_Saida.active() ? "open" : "closed",
                            screen->Q_Nota_Saida.sqlText().toStdString(), screen->GetCriterioFiltro().toStdString()};
           },
           false,
           {"", "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n"}});
}

// The detail window's queries when it opens: each part it could read shows,
// the one that failed shows nothing.
TEST_P(ConsultaNotaSaidaFaults, DetailWindow)
{
    Shown detail;
    const auto nothing = [] { return Shown{"", "", ""}; };
    sweep({"detail",
           [&] {
               newScreen();
               searchFew();
               screen->Q_Nota_Saida.first();
               detail = nothing();
           },
           [&] {
               bool ran = false;
               test::whenModalShows([&](QWidget* modal) {
                   ran = true;
                   auto* window = qobject_cast<invoice_query::TF_Consulta_Nota_Saida_Detalhe*>(modal);
                   ASSERT_NE(window, nullptr);
                   detail = {rowsOf(window->DBGrid1->model()), rowsOf(window->DBGrid2->model()),
                             window->B_BO->isVisible() ? "BO" : ""};
                   QWidget* focus = modal->focusWidget();
                   QTest::keyClick(focus ? focus : modal, Qt::Key_Escape);
               });
               screen->B_Novo->performClick();
               EXPECT_TRUE(ran);
           },
           [&] {
               Shown parts = detail;
               parts.push_back(screenState());
               return parts;
           },
           true});
}

// The detail's print-out: a failure previews nothing, but for the reading of
// the company's logo, which prints without it.
TEST_P(ConsultaNotaSaidaFaults, DetailPrintOut)
{
    db::Connection& connection = *database_->handle();
    connection.injectFaults({});
    (void)dbhelpers::LogotipoEmpresa();
    const db::FaultCounts logo = connection.faultCounts();
    connection.clearFaults();
    std::string previewed;
    auto previous = report::installPreviewPresenter([&](report::Document& document) {
        QStringList items;
        // All but the time of printing and the logo (left out when it
        // cannot be read).
        for (const QJsonValue& item : report::pageDump(document))
            if (item[QStringLiteral("element")] != QStringLiteral("QRSysData1") &&
                item[QStringLiteral("element")] != QStringLiteral("QRImage1"))
                items << QString::fromUtf8(QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact));
        previewed = items.join(u'\n').toStdString();
    });
    sweep({"print-out",
           [&] {
               newScreen();
               searchFew();
               screen->Q_Nota_Saida.first();
               // The detail window's own button, on the row the detail follows.
               screen->F_Consulta_Nota_Saida_Detalhe->MainTable = &screen->Q_Nota_Saida;
               previewed.clear();
           },
           [&] { screen->F_Consulta_Nota_Saida_Detalhe->B_Imprime->click(); },
           [&] {
               return Shown{previewed, screenState()};
           },
           false,
           {""},
           logo.statements + logo.fetches});
    report::installPreviewPresenter(std::move(previous));
}

}  // namespace
