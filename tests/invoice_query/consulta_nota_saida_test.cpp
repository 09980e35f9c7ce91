// The invoice query screen on a demo database, driven through its controls.
#include "invoice_query/U_Consulta_Nota_Saida.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <utility>

#include "dbhelpers/query_helpers.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/C_PesquisaGlobal.h"
#include "host/demo/demo_data.h"
#include "host/host_db.h"
#include "host/routines/connection_setup.h"
#include "invoice_query/U_Consulta_Nota_Saida_Detalhe.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/fault_injection.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/update_sql.h"
#include "platform/report/page_dump.h"
#include "platform/report/preview.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar_band.h"
#include "plugin/guard.h"
#include "support/scripted_dialogs.h"
#include "support/spreadsheet_reader.h"
#include "support/widget_driver.h"

using namespace tavro;
using invoice_query::TF_Consulta_Nota_Saida;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_invoice_query";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

enum class Engine { SQLite, PostgreSQL };

// One demo database per engine for the program, on "Data_Base", company 1
// current. The PostgreSQL runs need the test server (TAVRO_TEST_PG).
class ConsultaNotaSaida : public ::testing::TestWithParam<Engine> {
protected:
    struct EngineDatabase {
        std::unique_ptr<QTemporaryDir> dir;
        std::unique_ptr<db::testing::ScratchPostgresDatabase> server;
        QString name;  // a file or a URI
    };
    static EngineDatabase& engineDatabase(Engine engine)
    {
        static std::map<Engine, EngineDatabase>* made = new std::map<Engine, EngineDatabase>;
        EngineDatabase& e = (*made)[engine];
        if (e.name.isEmpty()) {
            if (engine == Engine::SQLite) {
                e.dir = std::make_unique<QTemporaryDir>();
                e.name = e.dir->filePath(QStringLiteral("demo.db"));
            } else {
                e.server = std::make_unique<db::testing::ScratchPostgresDatabase>(db::testing::postgresServerUri());
                e.name = e.server->qUri();
            }
            host::demo::DemoOptions options;
            options.invoices = 400;
            host::demo::createDemoDatabase(e.name, options);
        }
        return e;
    }
    // Puts "Data_Base" on the engine's demo database.
    static void useEngine(Engine engine)
    {
        static bool hooks = false;
        if (!std::exchange(hooks, true))
            host::routines::installConnectionSetup(db::Session::defaultSession());
        if (database_ && current_ == engine)
            return;
        delete database_;
        database_ = nullptr;
        const QString name = engineDatabase(engine).name;
        database_ = new db::Database(db::Session::defaultSession());
        database_->setParams({QStringLiteral("DATABASE NAME=") + name});
        database_->open();
        current_ = engine;
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"));
    }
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
            ASSERT_EQ(sqlite3_open(engineDatabase(Engine::SQLite).name.toUtf8().constData(), &handle), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
            sqlite3_close(handle);
        } else {
            // Never wait on a lock of the screen's own connection.
            db::testing::postgresAdmin(engineDatabase(Engine::PostgreSQL).server->uri(),
                                       "SET lock_timeout = '3s'; ALTER TABLE " + from + " RENAME TO " + to);
        }
    }
    static void run(const QString& sql)
    {
        db::Query q;
        q.setSql(sql);
        q.execSql();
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
        app();
        if (GetParam() == Engine::PostgreSQL && db::testing::postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        useEngine(GetParam());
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
        screen->findChild<QDateEdit*>("DataInicialEd")->setDate(from);
        screen->findChild<QDateEdit*>("DataFinalEd")->setDate(to);
    }
    void search() { QTest::mouseClick(screen->findChild<QToolButton*>("b_executa"), Qt::LeftButton); }

    std::unique_ptr<TF_Consulta_Nota_Saida> screen;
    static db::Database* database_;
    static Engine current_;
};

db::Database* ConsultaNotaSaida::database_ = nullptr;
Engine ConsultaNotaSaida::current_ = Engine::SQLite;

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsultaNotaSaida, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

const QDate kFrom(2000, 1, 1), kTo(2099, 12, 31);

TEST(ConsultaNotaSaidaStatement, IsTheOneTheHostStatementTestsRun)
{
    EXPECT_EQ(invoice_query::consultaNotaSaidaSql().trimmed(),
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
    const int before = model->rowCount();
    ASSERT_GT(before, 0);
    const QString firstRow = model->cellText(0, 0) + model->cellText(0, 4);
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

INSTANTIATE_TEST_SUITE_P(Engines, ConsultaNotaSaidaFaults, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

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

namespace {

// A list screen over the companies, as a descendant of the entry-grid form
// builds it.
class CompanyList : public framework::TF_EntryGrid2 {
public:
    CompanyList()
    {
        query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA");
        grid = new ui::TableView(this);
        grid->setObjectName("cxGrid1");
        grid->setDataSet(&query);
        bodyLayout()->addWidget(grid);
        after = new QLineEdit(this);
        after->setObjectName("after");
        bodyLayout()->addWidget(after);
        MainTable = &query;
        cxGridTV = grid;
    }
    ~CompanyList() override
    {
        grid->setDataSet(nullptr);
        query.close();
        MainTable = nullptr;
        MainTableFiltro = nullptr;
    }
    QStringList column(const char* name)
    {
        QStringList out;
        for (query.first(); !query.eof(); query.next())
            out << query.fieldByName(name).asString();
        return out;
    }
    db::Query query;
    ui::TableView* grid;
    QLineEdit* after;
};

using EntryGrid2 = ConsultaNotaSaida;
INSTANTIATE_TEST_SUITE_P(Engines, EntryGrid2, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

TEST_P(EntryGrid2, RightsDecideTheButtonsAndTheQueryOpens)
{
    const struct {
        int insert, update, remove;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.insert << c.update << c.remove);
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(%1, %2, %3); END;")
                .arg(c.insert)
                .arg(c.update)
                .arg(c.remove));
        CompanyList list;
        list.show();
        EXPECT_TRUE(list.query.active());
        EXPECT_GT(list.query.recordCount(), 0);
        EXPECT_EQ(list.B_Novo->isEnabled(), c.insert == 0);
        EXPECT_EQ(list.Novo1->isEnabled(), c.insert == 0);
        EXPECT_TRUE(list.B_Altera->isEnabled());
        EXPECT_EQ(list.B_Altera->caption(), c.update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
        EXPECT_EQ(list.B_Exclui->isEnabled(), c.remove == 0);
        EXPECT_EQ(list.Exclui1->isEnabled(), c.remove == 0);
        EXPECT_FALSE(list.B_Print->isEnabled());
    }
    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
}

TEST_P(EntryGrid2, TitleClicksSortUpThenDown)
{
    CompanyList list;
    list.show();
    QStringList names = list.column("RAZAO_SOCIAL");
    ASSERT_GT(names.size(), 2);
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList up = names;
    std::sort(up.begin(), up.end());
    EXPECT_EQ(list.column("RAZAO_SOCIAL"), up);
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"RAZAO_SOCIAL\""));
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList down = up;
    std::reverse(down.begin(), down.end());
    EXPECT_EQ(list.column("RAZAO_SOCIAL"), down);
    // Another title starts ascending again, on the same wrapped statement.
    list.OnCliqueTitulo(list.query, "CODIGO_EMPRESA");
    QStringList codes = list.column("CODIGO_EMPRESA");
    QStringList sortedCodes = codes;
    std::sort(sortedCodes.begin(), sortedCodes.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    EXPECT_EQ(codes, sortedCodes);
    EXPECT_EQ(list.query.sqlText().count("SELECT * FROM ("), 1);
}

TEST_P(EntryGrid2, EnterInTheGridMovesToTheNextControl)
{
    CompanyList list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.grid->site()->setFocus();
    QTest::keyClick(list.grid->site(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), list.after);
}

// Runs the filter button of a screen with `step` driving the dialog.
void filterWith(framework::TF_EntryGrid2& screen, std::function<void(framework::TF_FiltroGlobal&)> step)
{
    bool ran = false;
    test::whenModalShows([&ran, step](QWidget* modal) {
        ran = true;
        auto* filter = qobject_cast<framework::TF_FiltroGlobal*>(modal);
        ASSERT_NE(filter, nullptr);
        step(*filter);
    });
    QTest::mouseClick(screen.B_Filtro, Qt::LeftButton);
    EXPECT_TRUE(ran);
}

// Types a criterion into the dialog (empty: keeps what it shows) and clicks OK.
void criterionOk(framework::TF_FiltroGlobal& filter, const QString& criterion)
{
    if (!criterion.isEmpty())
        test::child<QPlainTextEdit>(&filter, "MemoWhere")->setPlainText(criterion);
    QTest::mouseClick(test::child<QToolButton>(&filter, "B_OK"), Qt::LeftButton);
}

QStringList sortedNumbers(QStringList values)
{
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    return values;
}

TEST_P(EntryGrid2, FilterButtonNarrowsTheGridAndNothingNewChangesNothing)
{
    CompanyList list;
    list.show();
    ASSERT_GT(list.query.recordCount(), 3);
    int opens = 0;
    const int observer = list.query.addObserver([&opens](db::Query::Event e) {
        if (e == db::Query::Event::Opened)
            ++opens;
    });
    const QString criterion = QStringLiteral("\"CODIGO_EMPRESA\" <= 2 AND \"CODIGO_EMPRESA\" >= 1");
    filterWith(list, [&](framework::TF_FiltroGlobal& f) { criterionOk(f, criterion); });
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"1", "2"}));
    EXPECT_EQ(list.ULTIMO_CRITERIO_Filtro, criterion);
    EXPECT_TRUE(list.query.sqlText().contains(list.SQL_INICIAL_Filtro));
    const QString filtered = list.query.sqlText();

    // Cancel, OK on the same criterion, and a criterion differing only in
    // letter case: the query stays open as it is, not even reopened.
    const struct {
        const char* name;
        std::function<void(framework::TF_FiltroGlobal&)> step;
    } cases[] = {
        {"cancel",
         [](framework::TF_FiltroGlobal& f) {
             QTest::mouseClick(test::child<QToolButton>(&f, "B_Cancela"), Qt::LeftButton);
         }},
        {"same criterion",
         [&](framework::TF_FiltroGlobal& f) {
             EXPECT_EQ(f.MemoWhere->toPlainText(), criterion);  // the last criterion comes back
             criterionOk(f, QString());
         }},
        {"letter case",
         [&](framework::TF_FiltroGlobal& f) {
             criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" <= 2 and \"CODIGO_EMPRESA\" >= 1"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filterWith(list, c.step);
        EXPECT_EQ(opens, 1);
        EXPECT_TRUE(list.query.active());
        EXPECT_EQ(list.query.sqlText(), filtered);
        EXPECT_EQ(list.ULTIMO_CRITERIO_Filtro, criterion);
    }
    list.query.removeObserver(observer);
}

TEST_P(EntryGrid2, AfterATitleClickTheFilterSortsByThatColumn)
{
    CompanyList list;
    list.show();
    list.OnCliqueTitulo(list.query, "RAZAO_SOCIAL");
    QStringList offered;
    filterWith(list, [&](framework::TF_FiltroGlobal& f) {
        for (int i = 0; i < f.ListFieldOrderSelect->count(); ++i)
            offered << f.ListFieldOrderSelect->item(i)->text();
        criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" >= 2"));
    });
    EXPECT_EQ(offered, QStringList{"RAZAO_SOCIAL"});
    QStringList names = list.column("RAZAO_SOCIAL");
    QStringList up = names;
    std::sort(up.begin(), up.end());
    EXPECT_EQ(names, up);
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("RAZAO_SOCIAL"));
    EXPECT_FALSE(list.column("CODIGO_EMPRESA").contains("1"));
}

TEST_P(EntryGrid2, ProgrammaticFilterAddsAConditionTheButtonKeeps)
{
    CompanyList list;
    list.show();
    list.AplicaFiltro(QStringLiteral("CODIGO_EMPRESA <= 3"));
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"1", "2", "3"}));
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("CODIGO_EMPRESA <= 3"));
    // The user's criterion and the extra condition both hold.
    filterWith(list, [](framework::TF_FiltroGlobal& f) { criterionOk(f, QStringLiteral("\"CODIGO_EMPRESA\" >= 2")); });
    EXPECT_EQ(sortedNumbers(list.column("CODIGO_EMPRESA")), QStringList({"2", "3"}));

    // A condition the database refuses is told and ends silently; nothing changes.
    const QString before = list.query.sqlText();
    test::ScopedDialogs dialogs;
    EXPECT_THROW(list.AplicaFiltro(QStringLiteral("NO_SUCH_COLUMN = 1")), plugin::SilentAbort);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.startsWith(QStringLiteral("Erro no filtro!")));
    EXPECT_EQ(list.query.sqlText(), before);
    EXPECT_TRUE(list.query.active());
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("CODIGO_EMPRESA <= 3"));
}

TEST_P(EntryGrid2, RefreshingARowReadsItAgainWithoutWriting)
{
    run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
    run(QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                       "VALUES (77, 'Antiga', 'Lages')"));
    db::UpdateSql update;
    const QStringList modify{QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = :RAZAO_SOCIAL"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
    update.modifySql() = modify;
    {
        CompanyList list;
        list.query.setSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE FROM TAVRO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
        list.query.setCachedUpdates(true);
        list.query.setUpdateObject(&update);
        list.show();
        list.query.last();
        ASSERT_EQ(list.query.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
        const int row = list.query.recNo();
        // Another program changes the company; the screen changed the city in its cache.
        run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = 'Nova', CIDADE = 'Mafra' "
                           "WHERE CODIGO_EMPRESA = 77"));
        list.query.edit();
        list.query.fieldByName("CIDADE").setValue(QStringLiteral("Joinville"));
        list.query.post();
        list.AtualizaValueFields(QStringLiteral("CODIGO_EMPRESA"));
        EXPECT_EQ(list.query.recNo(), row);
        EXPECT_EQ(list.query.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Nova"));
        EXPECT_EQ(list.query.fieldByName("CIDADE").asString(), QStringLiteral("Mafra"));
        EXPECT_FALSE(list.query.updatesPending());
        EXPECT_EQ(list.query.state(), db::Query::State::Browse);
        EXPECT_EQ(update.modifySql(), modify);

        // A key no longer there leaves the row as it was.
        run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
        const int rows = list.query.recordCount();
        list.AtualizaValueFields(QStringLiteral("CODIGO_EMPRESA"));
        EXPECT_EQ(list.query.recordCount(), rows);
        EXPECT_EQ(list.query.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Nova"));
        EXPECT_EQ(update.modifySql(), modify);
        list.query.setUpdateObject(nullptr);
    }
    run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
}

// A record window over the companies as a descendant builds it: a button of
// its own, one disabled by design, a data grid, and a count of its showings.
class CompanyRecord : public framework::TF_DetailGrid2 {
public:
    CompanyRecord()
    {
        extra = toolbar()->addButton(QStringLiteral("B_Extra"), QStringLiteral("E&xtra"));
        offByDesign = toolbar()->addButton(QStringLiteral("B_Off"), QStringLiteral("&Off"));
        offByDesign->setEnabled(false);
        grid = new ui::DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        bodyLayout()->addWidget(grid);
    }
    void FormShow() override
    {
        ++shows;
        TF_DetailGrid2::FormShow();
    }
    ui::SpeedButton* extra;
    ui::SpeedButton* offByDesign;
    ui::DataGrid* grid;
    int shows = 0;
};

// The companies with cached updates written through an update object, and
// company 77 ("Antiga") to work on.
class DetailGrid2 : public ConsultaNotaSaida {
protected:
    void SetUp() override
    {
        ConsultaNotaSaida::SetUp();
        if (IsSkipped())
            return;
        run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
        run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 77"));
        run(QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE) "
                           "VALUES (77, 'Antiga', 'Lages')"));
        cidadeOf2 = stored(2, "CIDADE");
        update.modifySql() = {
            QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, "
                           "RAZAO_SOCIAL = :RAZAO_SOCIAL WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
        update.insertSql() = {QStringLiteral("INSERT INTO TAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) "
                                             "VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL)")};
        update.deleteSql() = {
            QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA")};
        companies.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA "
                                        "ORDER BY CODIGO_EMPRESA"));
        companies.setCachedUpdates(true);
        companies.setUpdateObject(&update);
        companies.open();
        companies.last();
        ASSERT_EQ(companies.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
    }
    void TearDown() override
    {
        companies.close();
        if (!IsSkipped()) {
            run(QStringLiteral("DELETE FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (77, 78)"));
            run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
        }
        ConsultaNotaSaida::TearDown();
    }
    // A column of a company as the database holds it now; empty when gone.
    static QString stored(int code, const char* column)
    {
        db::Query q;
        q.setSql(QStringLiteral("SELECT %1 V FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = %2")
                     .arg(QLatin1String(column))
                     .arg(code));
        q.open();
        return q.isEmpty() ? QString() : q.fieldByName("V").asString();
    }
    void setName(const QString& name) { companies.fieldByName("RAZAO_SOCIAL").setValue(name); }
    static bool open(QWidget* modal) { return modal && modal->isVisible(); }

    db::UpdateSql update;
    db::Query companies;
    QString cidadeOf2;
};
INSTANTIATE_TEST_SUITE_P(Engines, DetailGrid2, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

TEST_P(DetailGrid2, SaveWritesTheRecordAndClosesTheWindow)
{
    CompanyRecord record;
    test::whenModalShows([&](QWidget* modal) {
        EXPECT_EQ(companies.state(), db::Query::State::Edit);
        setName(QStringLiteral("Gravada"));
        QTest::mouseClick(record.B_Grava, Qt::LeftButton);
        EXPECT_FALSE(open(modal));
    });
    record.AlteraRegistro(companies);
    EXPECT_EQ(record.shows, 1);
    EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Gravada"));
    EXPECT_FALSE(companies.updatesPending());
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
}

// A save the database refuses, or whose commit hook fails after writing,
// rolls everything back and leaves the window open on the same record in edit
// state, with the error shown.
TEST_P(DetailGrid2, AFailingSaveRollsBackAndStaysOnTheRecord)
{
    const struct {
        const char* name;
        bool duplicateKey;  // else the commit hook writes and then fails
    } cases[] = {{"duplicate key", true}, {"failing commit hook", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CompanyRecord record;
        record.OnCommit = [&c](bool deleting) {
            EXPECT_FALSE(deleting);
            if (c.duplicateKey)
                return;
            run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET CIDADE = 'Hook' WHERE CODIGO_EMPRESA = 2"));
            throw std::runtime_error("the hook failed");
        };
        test::ScopedDialogs dialogs;
        const int row = companies.recNo();
        test::whenModalShows([&](QWidget* modal) {
            setName(QStringLiteral("Falha"));
            if (c.duplicateKey)
                companies.fieldByName("CODIGO_EMPRESA").setValue(1.0);
            QTest::mouseClick(record.B_Grava, Qt::LeftButton);
            EXPECT_TRUE(open(modal));
            EXPECT_EQ(dialogs->messages().size(), 1u);
            EXPECT_EQ(companies.state(), db::Query::State::Edit);
            EXPECT_EQ(companies.recNo(), row);
            EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Falha"));
            // Leaving without saving: the question, answered No.
            dialogs->messageAnswers.push_back(ui::Button::No);
            QTest::mouseClick(record.B_Sair, Qt::LeftButton);
        });
        record.AlteraRegistro(companies);
        ASSERT_EQ(dialogs->messages().size(), 2u);
        EXPECT_EQ(dialogs->messages()[1].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_EQ(stored(1, "RAZAO_SOCIAL").isEmpty(), false);
        EXPECT_NE(stored(1, "RAZAO_SOCIAL"), QStringLiteral("Falha"));
        EXPECT_EQ(stored(2, "CIDADE"), cidadeOf2);
        EXPECT_EQ(companies.recNo(), row);
        EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Antiga"));
        EXPECT_FALSE(companies.updatesPending());
        // The next save on the same window works.
        test::whenModalShows([&](QWidget*) {
            setName(QStringLiteral("Depois"));
            record.OnCommit = [](bool) {};
            QTest::mouseClick(record.B_Grava, Qt::LeftButton);
        });
        record.AlteraRegistro(companies);
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Depois"));
        run(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = 'Antiga' WHERE CODIGO_EMPRESA = 77"));
        companies.refresh();
        companies.last();
    }
}

TEST_P(DetailGrid2, DeleteAsksAndAFailureBringsTheRowBack)
{
    CompanyRecord record;
    const int rows = companies.recordCount();
    const int row = companies.recNo();
    {
        // No: nothing happens.
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::No);
        record.ExcluiRegistro(companies);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("Deseja excluir registro?"));
        EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Confirmation);
        EXPECT_EQ(dialogs->messages()[0].buttons, ui::Button::Yes | ui::Button::No);
        EXPECT_EQ(companies.recordCount(), rows);
        EXPECT_FALSE(companies.updatesPending());
    }
    {
        // Yes, and the commit hook fails after the row is deleted in the database.
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::Yes);
        bool hooked = false;
        record.OnCommit = [&hooked](bool deleting) {
            EXPECT_TRUE(deleting);
            hooked = true;
            throw std::runtime_error("the hook failed");
        };
        EXPECT_THROW(record.ExcluiRegistro(companies), std::runtime_error);
        EXPECT_TRUE(hooked);
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_EQ(companies.recordCount(), rows);
        EXPECT_EQ(companies.recNo(), row);
        EXPECT_EQ(companies.fieldByName("CODIGO_EMPRESA").asInteger(), 77);
        EXPECT_FALSE(companies.updatesPending());
    }
    {
        test::ScopedDialogs dialogs;
        dialogs->messageAnswers.push_back(ui::Button::Yes);
        record.OnCommit = [](bool) {};
        record.ExcluiRegistro(companies);
        EXPECT_TRUE(stored(77, "RAZAO_SOCIAL").isEmpty());
        EXPECT_EQ(companies.recordCount(), rows - 1);
        EXPECT_FALSE(companies.updatesPending());
    }
}

// Without the change right the window only shows: every button and menu item
// but the exit ones is off, nothing asks on leaving and the edit is dropped;
// the next new record finds every control as designed again.
TEST_P(DetailGrid2, ViewOnlyTurnsControlsOffUntilTheNextNewRecord)
{
    CompanyRecord record;
    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 1, 0); END;"));
    const auto offered = [&record] {
        QStringList on;
        for (QObject* o : record.findChildren<QObject*>()) {
            if (auto* b = qobject_cast<ui::SpeedButton*>(o); b && b->isEnabled())
                on << b->objectName();
            if (auto* m = qobject_cast<ui::MenuItem*>(o); m && m->isEnabled())
                on << m->objectName();
        }
        on.sort();
        return on;
    };
    const QStringList designed = offered();
    ASSERT_TRUE(designed.contains("B_Extra"));
    ASSERT_FALSE(designed.contains("B_Off"));
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        test::ScopedDialogs dialogs;
        test::whenModalShows([&](QWidget* modal) {
            EXPECT_EQ(offered(), QStringList({"B_Sair", "Sair1"}));
            setName(QStringLiteral("Vista"));
            QTest::mouseClick(record.B_Sair, Qt::LeftButton);
            EXPECT_FALSE(open(modal));
        });
        record.AlteraRegistro(companies);
        EXPECT_TRUE(record.NO_Update);
        EXPECT_EQ(record.shows, showing);
        EXPECT_TRUE(dialogs->messages().empty());
        EXPECT_EQ(companies.state(), db::Query::State::Browse);
        EXPECT_EQ(companies.fieldByName("RAZAO_SOCIAL").asString(), QStringLiteral("Antiga"));
        EXPECT_EQ(stored(77, "RAZAO_SOCIAL"), QStringLiteral("Antiga"));
        EXPECT_GT(record.SavedObjectsCount(), 1);
    }
    // The saved states stay in force after the window closes.
    EXPECT_EQ(offered(), QStringList({"B_Sair", "Sair1"}));

    run(QStringLiteral("BEGIN TAVRO.PKG_TAVRO.SET_DIREITOS(0, 0, 0); END;"));
    const int rows = companies.recordCount();
    QStringList during;
    test::whenModalShows([&](QWidget*) {
        during = offered();
        EXPECT_EQ(companies.state(), db::Query::State::Insert);
        QTest::mouseClick(record.B_Sair, Qt::LeftButton);
    });
    record.NovoRegistro(companies);
    EXPECT_EQ(record.SavedObjectsCount(), 0);
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
    EXPECT_EQ(companies.recordCount(), rows);
    EXPECT_EQ(during, designed);
}

TEST_P(DetailGrid2, NewSavesTheRecordAndStartsAnotherInTheSameWindow)
{
    CompanyRecord record;
    test::ScopedDialogs dialogs;
    test::whenModalShows([&](QWidget* modal) {
        companies.fieldByName("CODIGO_EMPRESA").setValue(78.0);
        setName(QStringLiteral("Nova 78"));
        QTest::mouseClick(record.B_Novo, Qt::LeftButton);
        EXPECT_TRUE(open(modal));
        EXPECT_EQ(record.shows, 2);
        EXPECT_EQ(companies.state(), db::Query::State::Insert);
        EXPECT_TRUE(companies.fieldByName("RAZAO_SOCIAL").isNull());
        QTest::mouseClick(record.B_Sair, Qt::LeftButton);
    });
    record.NovoRegistro(companies);
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(stored(78, "RAZAO_SOCIAL"), QStringLiteral("Nova 78"));
    EXPECT_EQ(companies.state(), db::Query::State::Browse);
    EXPECT_FALSE(companies.updatesPending());
}

}  // namespace
