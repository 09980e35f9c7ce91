// The host's routines on SQLite, called directly on the connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "host/host_db.h"
#include "host/routines/error_wording.h"
#include "host/routines/sqlite_routines.h"
#include "host/schema/host_schema.h"
#include "platform/db/connection.h"

namespace tavro::host::testing {
namespace {

// A missing value can mean SQL null, no row or a failed statement, so a caller has to look at
// error before reading value.
struct Outcome {
    std::optional<std::string> value;  // nullopt: SQL null
    std::string error;                 // empty: no error
};

// Steps the statement once and reads the first column of the first row; further rows are not
// looked at. Failures come back as text in the result instead of stopping the test, so tests can
// check the wording of a refusal.
Outcome scalar(sqlite3* db, const std::string& sql)
{
    Outcome out;
    sqlite3_stmt* st = nullptr;
    // A failed prepare leaves st null, so there is nothing to finalize on this early return. The
    // message is copied at once because SQLite overwrites it on later calls.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        out.error = sqlite3_errmsg(db);
        return out;
    }
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        // Null is tested before the text is read: sqlite3_column_text gives a null pointer for it,
        // which a std::string cannot be built from. Reading as text also fixes the form of the
        // expected values: a REAL 18 arrives as "18.0", while an integer count arrives as "1".
        if (sqlite3_column_type(st, 0) != SQLITE_NULL)
            out.value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else if (rc != SQLITE_DONE) {
        // The message has to be taken before sqlite3_finalize, while it still belongs to the
        // failed step.
        out.error = sqlite3_errmsg(db);
    }
    // Finalizing matters to the tests that walk the connection's statements: what remains there
    // afterwards was left by other code, not by this helper.
    sqlite3_finalize(st);
    return out;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own HostDb,
// freshly loaded. A test may therefore change items or session values without restoring them.
class Routines : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadFixture(db_.connection());
        // The cast holds because a default HostDb runs on SQLite. The pointer is borrowed from the
        // driver and must not be closed here or used once db_ is gone.
        handle_ = static_cast<sqlite3*>(db_.connection().driver().nativeHandle());
    }
    // Returns the result as text with "<null>" in place of a missing value. A failed statement
    // also ends in "<null>", so the error check above the return is what keeps a failure from
    // passing as a null answer.
    std::string value(const std::string& sql)
    {
        const Outcome o = scalar(handle_, sql);
        EXPECT_EQ(o.error, "") << sql;
        return o.value.value_or("<null>");
    }
    HostDb db_;
    sqlite3* handle_ = nullptr;
};

TEST_F(Routines, IcmsOfAnInvoiceFromItsItems)
{
    EXPECT_EQ(value("SELECT tavro_fis__aliquota_icms(1)"), "18.0");
    EXPECT_EQ(value("SELECT tavro_fis__base_icms(1)"), "255.0");
    EXPECT_EQ(value("SELECT tavro_fis__valor_icms(1)"), "39.3");
    // Without product items there is no ICMS; without a key, no answer.
    EXPECT_EQ(value("SELECT tavro_fis__valor_icms(2)"), "0.0");
    EXPECT_EQ(value("SELECT tavro_fis__base_icms(NULL)"), "<null>");
    // A key bound as text names the same invoice.
    EXPECT_EQ(value("SELECT tavro_fis__base_icms('1')"), "255.0");
}

// Statements of the connection whose text contains `part`.
int statementsWith(sqlite3* db, const char* part)
{
    int n = 0;
    // sqlite3_next_stmt with a null statement returns the first one of the connection, then the
    // successor of the one passed. Statements not yet finalized are all visited, whoever prepared
    // them, so `part` should be text found in the look-up itself and not in the calling SELECT.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (std::string(sqlite3_sql(st)).find(part) != std::string::npos)
            ++n;
    return n;
}

// Open descriptors of this process on `path`.
int openDescriptorsOn(const QString& path)
{
    // The links under /proc/self/fd point to resolved paths, so the path is resolved as well
    // before comparing. canonicalFilePath gives an empty string for a file that does not exist, so
    // the file has to be there at the time of the call.
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    // This works on Linux, where each open descriptor appears as a link. QDir::System is included
    // so that entries leading to sockets or pipes are listed as well.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget() == target)
            ++n;
    return n;
}

TEST_F(Routines, LookupsArePreparedOncePerConnection)
{
    // Zero before the first call shows that the look-up is prepared on first use, not when the
    // connection opens.
    EXPECT_EQ(statementsWith(handle_, "FROM tavro_ven__item_saida_produto"), 0);
    // The keys cover a new one, a second one, a repeat and a text key; all four calls have to
    // share one prepared statement.
    for (const char* key : {"1", "2", "1", "'1'"})
        value(std::string("SELECT tavro_fis__base_icms(") + key + ")");
    EXPECT_EQ(statementsWith(handle_, "FROM tavro_ven__item_saida_produto"), 1);
    // The kept statement answers every key afresh.
    EXPECT_EQ(value("SELECT tavro_fis__base_icms(2)"), "0.0");
    EXPECT_EQ(value("SELECT tavro_fis__base_icms(1)"), "255.0");
    // Two invoices are asked for within one statement. Invoice 2 has no nature, and null
    // concatenated with text is null; if the answer for invoice 1 were reused for invoice 2, a
    // text would come out instead.
    EXPECT_EQ(value("SELECT tavro_ven__codigo_natureza(1) || tavro_ven__descricao_natureza(2)"), "<null>");
    // The same check in the opposite order: the null found for invoice 2 and the value for invoice
    // 1 must not be mixed up.
    EXPECT_EQ(value("SELECT tavro_ven__codigo_natureza(2) || tavro_ven__codigo_natureza(1)"), "<null>");
    EXPECT_EQ(value("SELECT tavro_ven__codigo_natureza(1)"), "5.102");
    // Code and description are served by one shared look-up, so both routines together leave a
    // single statement.
    EXPECT_EQ(statementsWith(handle_, "JOIN tavro_fis__natureza_operacao"), 1);
}

// Runs of the connection's kept statement whose text contains `part`.
int runsOf(sqlite3* db, const char* part)
{
    // The first matching statement is taken, which relies on there being one per text. The last
    // argument 0 reads the run counter without resetting it, so successive calls return a running
    // total; without a match the result is 0.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (std::string(sqlite3_sql(st)).find(part) != std::string::npos)
            return sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
    return 0;
}

// A row asks for the three ICMS values and the nature's code and text of
// one invoice: the aggregate and the look-up run once for them, and again
// once the items change.
TEST_F(Routines, OneAggregateAndOneLookUpPerRow)
{
    // All five calls stand in one SELECT, so sharing within a statement is what gets measured. A
    // null from one of them would turn the whole concatenation into null.
    const char* row = "SELECT tavro_fis__aliquota_icms(1) || '/' || tavro_fis__base_icms(1) || '/' || "
                      "tavro_fis__valor_icms(1) || '/' || tavro_ven__codigo_natureza(1) || '/' || "
                      "tavro_ven__descricao_natureza(1)";
    EXPECT_EQ(value(row), "18.0/255.0/39.3/5.102/Venda de mercadoria adquirida ou recebida de terceiros");
    EXPECT_EQ(runsOf(handle_, "FROM tavro_ven__item_saida_produto"), 1);
    EXPECT_EQ(runsOf(handle_, "JOIN tavro_fis__natureza_operacao"), 1);
    // A change of the items is seen by the next statement, also for the same invoice.
    value("SELECT 1");
    // Setting the items of invoice 1 to 12 makes a stale answer visible: a result still held from
    // the earlier statement would give 18.0. The change runs on the same connection as the
    // routines.
    ASSERT_EQ(sqlite3_exec(handle_,
                           "UPDATE tavro_ven__item_saida_produto SET aliquota_icms = 12 "
                           "WHERE sequencial_nota_saida = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(value("SELECT tavro_fis__aliquota_icms(1)"), "12.0");
    // The counter is cumulative: one run for the row above and one after the update.
    EXPECT_EQ(runsOf(handle_, "FROM tavro_ven__item_saida_produto"), 2);
}

// Uses its own HostDb rather than the fixture, because the connection is closed halfway through
// the test.
TEST(RoutinesConnection, ClosingFinalizesTheKeptLookups)
{
    auto db = std::make_unique<HostDb>();
    loadFixture(db->connection());
    const QString file = db->path();
    // This pointer is valid until the close below; afterwards just the file path is used.
    auto* handle = static_cast<sqlite3*>(db->connection().driver().nativeHandle());
    EXPECT_EQ(scalar(handle, "SELECT tavro_fis__base_icms(1)").value, "255.0");
    EXPECT_EQ(statementsWith(handle, "FROM tavro_ven__item_saida_produto"), 1);
    // At least one descriptor must be found first, otherwise the zero after closing would prove
    // nothing. SQLite may hold more than one on the same file, hence no exact count.
    ASSERT_GE(openDescriptorsOn(file), 1);
    db->database().close();
    // A statement left behind would keep the file open on a zombie connection.
    EXPECT_EQ(openDescriptorsOn(file), 0);
}

TEST_F(Routines, NatureOfOperation)
{
    EXPECT_EQ(value("SELECT tavro_ven__codigo_natureza(1)"), "5.102");
    EXPECT_EQ(value("SELECT tavro_ven__descricao_natureza(1)"),
              "Venda de mercadoria adquirida ou recebida de terceiros");
    EXPECT_EQ(value("SELECT tavro_ven__codigo_natureza(2)"), "<null>");  // none on file
}

TEST_F(Routines, ReceivableAmounts)
{
    // Title 1 splits 100 into 60 open and 40 received. Title 3 has nothing open and answers 0.0,
    // whereas key 99 answers null for both amounts, so a settled title and an unanswered key stay
    // distinguishable.
    struct Case {
        int key;
        const char* open;
        const char* received;
    } cases[] = {{1, "60.0", "40.0"}, {2, "100.0", "0.0"}, {3, "0.0", "30.0"}, {99, "<null>", "<null>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(value("SELECT tavro_fin__pkg_titulo_receber__valor_aberto(" + std::to_string(c.key) + ")"), c.open);
        EXPECT_EQ(value("SELECT tavro_fin__pkg_titulo_receber__valor_recebido(" + std::to_string(c.key) + ")"),
                  c.received);
    }
}

TEST_F(Routines, CompanyStartsAtTheInstallationDefaultAndRightsAtZero)
{
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_empresa()"), "1.0");
    // The setter is run through a SELECT, and value() still checks it for an error although its
    // result is dropped.
    value("SELECT tavro__pkg_tavro__set_empresa(7)");
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_empresa()"), "7.0");
    // Adding the three flags also checks them for null, since one null would make the sum null
    // instead of 0.0.
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_no_insert() + tavro__pkg_tavro__get_no_update() + "
                    "tavro__pkg_tavro__get_no_delete()"),
              "0.0");
    // The flags are given in the order insert, update, delete. The differing middle value reveals
    // swapped arguments between update and either neighbour.
    value("SELECT tavro__pkg_tavro__set_direitos(1, 0, 1)");
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_no_insert()"), "1.0");
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_no_update()"), "0.0");
    EXPECT_EQ(value("SELECT tavro__pkg_tavro__get_no_delete()"), "1.0");
}

TEST_F(Routines, RolePasswordComesFromTheInstallation)
{
    ::unsetenv("TAVRO_ROLE_PASSWORD");
    // With the variable unset, the installation default is the accepted password.
    EXPECT_EQ(scalar(handle_, "SELECT tavro__set_role('TAVRO_USER', 'tavro')").error, "");
    const Outcome wrong = scalar(handle_, "SELECT tavro__set_role('TAVRO_USER', 'chute-errado')");
    EXPECT_NE(wrong.error.find("TAVRO_USER"), std::string::npos);
    EXPECT_EQ(wrong.error.find("chute-errado"), std::string::npos);  // never echoed
    // A null password and a role other than TAVRO_USER are both refused, the latter even with the
    // password accepted above.
    EXPECT_NE(scalar(handle_, "SELECT tavro__set_role('TAVRO_USER', NULL)").error, "");
    EXPECT_NE(scalar(handle_, "SELECT tavro__set_role('DBA', 'tavro')").error, "");

    ::setenv("TAVRO_ROLE_PASSWORD", "s3gr3d0", 1);
    // The variable is read at the time of the call, not at connection: on the same connection the
    // default stops working as soon as it is set. The role name is accepted in lower case too.
    EXPECT_NE(scalar(handle_, "SELECT tavro__set_role('TAVRO_USER', 'tavro')").error, "");
    EXPECT_EQ(scalar(handle_, "SELECT tavro__set_role('tavro_user', 's3gr3d0')").error, "");
    ::unsetenv("TAVRO_ROLE_PASSWORD");
}

TEST_F(Routines, InconsistencyWrittenDirectlyWithArguments)
{
    value("SELECT tavro_fis__pkg_inconsistencia_contabil__grava_inconsistencia(2, '2025-03-10 00:00:00', 5, 'NF', "
          "'77', 'Conta inexistente')");
    // The filter on company 2 matches the first argument of the call, so the count of 1 covers the
    // row just written.
    EXPECT_EQ(value("SELECT count(*) FROM tavro_fis__inconsistencia_contabilizacao WHERE codigo_empresa = 2"), "1");
}

TEST_F(Routines, PrivateTablesLiveOutsideTheFile)
{
    // sqlite_schema lists what is stored in the database file, while sqlite_temp_schema lists the
    // connection's temporary objects. Both tables must appear in the second alone.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_schema WHERE name IN ('tavro__tavro_session', 'tavro__clausula_in')"),
              "0");
    EXPECT_EQ(
        value("SELECT count(*) FROM sqlite_temp_schema WHERE name IN ('tavro__tavro_session', 'tavro__clausula_in')"),
        "2");
}

TEST(ErrorWording, KnownErrorsInPortugueseOthersUnchanged)
{
    // The raw texts imitate SQLite, Oracle and PostgreSQL, and like situations end in one wording.
    // Names are rebuilt in the form of the statements: tavro_ven__devolucao_cliente_nota turns
    // into TAVRO_VEN.DEVOLUCAO_CLIENTE_NOTA. ORA-20500 loses its code and the surrounding blanks,
    // and a text that is not recognised passes through.
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"UNIQUE constraint failed: tavro_fin__cliente.codigo_cliente",
         "Registro já cadastrado. Verifique os dados informados."},
        {"ORA-02292: integrity constraint (X) violated - child record found",
         "O registro possui dependentes e não pode ser excluído."},
        {"NOT NULL constraint failed: tavro_mat__nota_saida.nota_saida", "Campo obrigatório não informado."},
        {"database is locked", "Registro em uso por outro usuário. Tente novamente em instantes."},
        {"ORA-00942: table or view does not exist",
         "Tabela ou visão inexistente. Verifique a versão do banco de dados."},
        // The table, where the message names it, in the statements' spelling.
        {"no such table: tavro_ven__devolucao_cliente_nota",
         "Tabela ou visão inexistente: TAVRO_VEN.DEVOLUCAO_CLIENTE_NOTA. Verifique a versão do banco de dados."},
        {"ERROR:  relation \"tavro_mat.nota_saida\" does not exist at character 15",
         "Tabela ou visão inexistente: TAVRO_MAT.NOTA_SAIDA. Verifique a versão do banco de dados."},
        {"ORA-00942: table or view TAVRO_MAT.NOTA_SAIDA does not exist",
         "Tabela ou visão inexistente: TAVRO_MAT.NOTA_SAIDA. Verifique a versão do banco de dados."},
        {"ORA-20500:   Limite de crédito excedido  ", "Limite de crédito excedido"},
        {"ORA-01979: missing or invalid password for role 'TAVRO_USER'",
         "Senha do papel de acesso inválida. Verifique a configuração da instalação."},
        {"no such column: NOTA_XYZ (while preparing the statement)",
         "Campo inexistente: NOTA_XYZ. Verifique os nomes dos campos informados."},
        {"column \"nota_xyz\" does not exist",
         "Campo inexistente: NOTA_XYZ. Verifique os nomes dos campos informados."},
        {"ORA-00904: \"NOTA_XYZ\": invalid identifier",
         "Campo inexistente: NOTA_XYZ. Verifique os nomes dos campos informados."},
        {"near \"=\": syntax error", "Comando SQL inválido. Verifique a sintaxe."},
        {"Falha qualquer", "Falha qualquer"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(routines::errorWording(QString::fromUtf8(c.raw)), QString::fromUtf8(c.shown)) << c.raw;
}

TEST(Schema, NamesAndDdlForBothEngines)
{
    // Tables are looked up by lower-case names here, while the column names come back in upper
    // case.
    const auto& nota = schema::hostTable("tavro_mat", "nota_saida");
    EXPECT_EQ(schema::sqliteTableName(nota), "tavro_mat__nota_saida");
    EXPECT_EQ(schema::postgresTableName(nota), "tavro_mat.nota_saida");
    EXPECT_EQ(nota.primaryKey(), std::vector<std::string>({"SEQUENCIAL_NOTA_SAIDA"}));

    std::string sqlite, pg;
    // The statements are joined into one text so that each check below can be a plain substring
    // search, independent of table order.
    for (const auto& s : schema::sqliteCreateTables())
        sqlite += s + ";\n";
    for (const auto& s : schema::postgresCreateTables())
        pg += s + ";\n";
    EXPECT_NE(sqlite.find("sequencial_nota_saida INTEGER PRIMARY KEY"), std::string::npos);
    EXPECT_NE(sqlite.find("data_emissao DATE"), std::string::npos);
    EXPECT_EQ(sqlite.find("tavro__tavro_session"), std::string::npos);  // private: per connection only
    EXPECT_NE(pg.find("CREATE TABLE IF NOT EXISTS tavro_mat.nota_saida ("), std::string::npos);
    EXPECT_NE(pg.find("data_emissao timestamp(0)"), std::string::npos);
    EXPECT_NE(pg.find("logotipo bytea"), std::string::npos);
    EXPECT_NE(pg.find("valor_total numeric(15,2)"), std::string::npos);
    EXPECT_NE(pg.find("razao_social varchar(100)"), std::string::npos);
    // On PostgreSQL the session rows of all connections share one table; the view narrows them to
    // the calling backend by its process id.
    EXPECT_NE(pg.find("CREATE OR REPLACE VIEW tavro.tavro_session AS SELECT name, c_value, n_value FROM "
                      "tavro.tavro_session_data WHERE backend_pid = pg_backend_pid()"),
              std::string::npos);
    // Adding or removing a schema in the host's definition requires changing this count.
    EXPECT_EQ(schema::postgresCreateSchemas().size(), 6u);
    // Every table has a primary key or is per connection / a log.
    for (const auto& t : schema::hostTables())
        if (!t.connectionPrivate && t.name != "INCONSISTENCIA_CONTABILIZACAO") {
            EXPECT_FALSE(t.primaryKey().empty()) << t.name;
        }
}

}  // namespace
}  // namespace tavro::host::testing
