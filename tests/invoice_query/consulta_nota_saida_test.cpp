// The invoice query screen on a demo database, driven through its controls.
#include "invoice_query/U_Consulta_Nota_Saida.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <utility>

#include "dbhelpers/query_helpers.h"
#include "framework/C_PesquisaGlobal.h"
#include "host/demo/demo_data.h"
#include "host/host_db.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/postgres_server.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/ui/table_view.h"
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

}  // namespace
