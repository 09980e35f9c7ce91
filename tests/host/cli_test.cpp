// tavro-host subcommands, driven in process.
#include <gtest/gtest.h>

#include <QDateTime>

#include "host/cli/commands.h"
#include "host/cli/value_text.h"
#include "host/cli_run.h"
#include "host/host_db.h"
#include "platform/db/param.h"

namespace tavro::host::testing {
namespace {

TEST(CliValues, ValueText)
{
    struct Case {
        QVariant value;
        const char* text;
    } cases[] = {{QVariant(), ""},
                 {QVariant(12.0), "12"},
                 {QVariant(-3.0), "-3"},
                 {QVariant(12.5), "12.5"},
                 {QVariant(0.1 + 0.2), "0.3"},
                 {QVariant(QString("Pão")), "Pão"},
                 {QVariant(at(2025, 3, 10)), "2025-03-10"},
                 {QVariant(at(2025, 3, 10, 15, 45)), "2025-03-10 15:45:00"},
                 {QVariant(QByteArray(5, 'x')), "<blob 5 bytes>"}};
    for (const Case& c : cases)
        EXPECT_EQ(cli::valueText(c.value), QString::fromUtf8(c.text)) << c.text;
}

class CliSql : public ::testing::Test {
protected:
    void SetUp() override { loadFixture(db_.connection()); }
    HostDb db_;
};

TEST_F(CliSql, PrintsHeaderAndRowsTabSeparated)
{
    const char* statement =
        "SELECT NOTA_SAIDA, DATA_EMISSAO, DATA_CANCELAMENTO, USUARIO_CANCELAMENTO FROM TAVRO_MAT.NOTA_SAIDA "
        "WHERE CODIGO_EMPRESA = :EMP AND DATA_EMISSAO = :D AND NOTA_SAIDA < 5003 ORDER BY NOTA_SAIDA";
    const CliRun r = run({"sql", "--db", db_.path(), "--param", "EMP=1", "--param", "D:date=2025-03-10", statement});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 4);  // the last one empty
    EXPECT_EQ(lines[0].toUpper(), "NOTA_SAIDA\tDATA_EMISSAO\tDATA_CANCELAMENTO\tUSUARIO_CANCELAMENTO");
    EXPECT_EQ(lines[1], "5001\t2025-03-10\t2025-03-09 10:00:00\tANTIGO");
    EXPECT_EQ(lines[2], "5002\t2025-03-10\t2025-03-10 15:45:00\tMARIA");
}

TEST_F(CliSql, OracleDialectAndRoutines)
{
    const CliRun r =
        run({"sql", "--db", db_.path(), "--param", "seq=1",
             "select NVL(NULL, 'x') A, TAVRO_FIS.VALOR_ICMS(:seq) B, TAVRO.PKG_TAVRO.GET_EMPRESA C from dual"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "A\tB\tC\nx\t39.3\t1\n");
}

TEST_F(CliSql, DmlPrintsRowsAffected)
{
    const CliRun r = run({"sql", "--db", db_.path(), "--param", "U=FISCAL",
                          "UPDATE TAVRO_MAT.NOTA_SAIDA SET USUARIO_CANCELAMENTO = :U WHERE SITUACAO = 'C'"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1\n");
}

TEST_F(CliSql, FailuresGoToStderrWithExitOne)
{
    const CliRun bad = run({"sql", "--db", db_.path(), "SELECT NO_SUCH_COLUMN FROM TAVRO_MAT.NOTA_SAIDA"});
    EXPECT_EQ(bad.rc, 1);
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains("no_such_column", Qt::CaseInsensitive)) << bad.err.toStdString();

    const CliRun unbound = run({"sql", "--db", db_.path(), "SELECT 1 FROM DUAL WHERE 1 = :X"});
    EXPECT_EQ(unbound.rc, 1);
    EXPECT_FALSE(unbound.err.isEmpty());

    const CliRun missing = run({"sql", "--db", db_.path() + ".none", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

TEST(Cli, UsageErrors)
{
    EXPECT_EQ(run({}).rc, 2);
    EXPECT_EQ(run({"frobnicate"}).rc, 2);
    EXPECT_EQ(run({"sql", "SELECT 1 FROM DUAL"}).rc, 2);
    EXPECT_EQ(run({"demo-db", "--invoices", "0", "--out", "x.db"}).rc, 2);
    const CliRun schema = run({"schema", "--dialect", "postgresql"});
    EXPECT_EQ(schema.rc, 0);
    EXPECT_TRUE(schema.out.contains("CREATE SCHEMA IF NOT EXISTS tavro_fin;"));
}

}  // namespace
}  // namespace tavro::host::testing
