// The conventions every tavro-host command follows, and the sql command's
// parameters, on both engines.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "host/cli/commands.h"
#include "host/cli_run.h"
#include "host/host_db.h"

namespace tavro::host::testing {
namespace {

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndSucceed)
{
    for (const char* command : {"sql", "demo-db", "schema", "print"}) {
        for (const char* option : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + option);
            const CliRun help = run({command, option});
            EXPECT_EQ(help.rc, 0);
            EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
            EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tavro-host ") + command)) << help.out.toStdString();
            EXPECT_TRUE(help.out.contains("--help")) << help.out.toStdString();
            EXPECT_FALSE(help.out.contains("--help-all")) << help.out.toStdString();
        }
        const CliRun version = run({command, "--version"});
        EXPECT_EQ(version.rc, 0);
        EXPECT_EQ(version.out, QStringLiteral("tavro-host %1\n").arg(cli::kVersion));
    }
}

TEST(CommandLine, BadArgumentsAreRefusedNamingThemWithExitTwo)
{
    struct Case {
        QStringList args;
        const char* named;
    };
    const Case cases[] = {
        {{"sql", "--db", "a.db", "--db", "b.db", "SELECT 1 FROM DUAL"}, "--db given more than once"},
        {{"sql", "--db", "", "SELECT 1 FROM DUAL"}, "--db needs a value"},
        {{"sql", "--db", "a.db", "--frobnicate", "SELECT 1 FROM DUAL"}, "frobnicate"},
        {{"sql", "--db", "a.db"}, "STATEMENT"},
        {{"sql", "--db", "a.db", "--param", "X", "SELECT 1 FROM DUAL"}, "--param wants NAME=VALUE"},
        {{"sql", "--db", "a.db", "--param", "X:number=abc", "SELECT 1 FROM DUAL"}, "'abc' is not a number"},
        {{"sql", "--db", "a.db", "--param", "X:date=2025-13-01", "SELECT 1 FROM DUAL"}, "is not a date"},
        {{"sql", "--db", "a.db", "--param", "X:blob=1", "SELECT 1 FROM DUAL"}, "unknown type 'blob'"},
        {{"sql", "--db", "a.db", "--param", "X=1", "--param", "x=2", "SELECT 1 FROM DUAL"},
         "--param x given more than once"},
        {{"demo-db", "--out", "x.db", "--invoices", "0"}, "--invoices"},
        {{"demo-db", "--out", "x.db", "--invoices", "many"}, "--invoices"},
        {{"demo-db", "--out", "x.db", "--seed", "-1x"}, "--seed"},
        {{"demo-db", "--out", "x.db", "--force", "--force"}, "--force given more than once"},
        {{"schema", "--dialect", "oracle"}, "--dialect"},
        // Qt's generic options are not passed on to Qt, so their help is not offered.
        {{"schema", "--help-all"}, "help-all"},
        {{"sql", "--help-all"}, "help-all"},
        {{"print", "--db", "x.db", "--layout", "borquel", "--invoices", "", "--out", "a.txt"}, "--invoices"},
        {{"print", "--db", "x.db", "--layout", "borquel", "--invoices", "1,,2", "--out", "a.txt"}, "--invoices"},
        {{"print", "--db", "x.db", "--layout", "borquel", "--invoices", "1", "--invoices", "2", "--out", "a.txt"},
         "--invoices given more than once"},
        {{"print", "--db", "x.db", "--layout", "borquel", "--invoices", "1", "--company", "one", "--out", "a.txt"},
         "--company"},
        {{"print", "--db", "x.db", "--layout", "borquel", "--invoices", "1", "--out", "a.txt", "--out", "b.txt"},
         "--out given more than once"},
        {{"print", "--db", "x.db", "--layout", "nope", "--invoices", "1", "--out", "a.txt"}, "unknown layout 'nope'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = run(c.args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.named))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

class SqlParameters : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::PostgreSQL && tavro::db::testing::postgresServerUri().empty())
            GTEST_SKIP() << "TAVRO_TEST_PG not set";
        db_ = std::make_unique<HostDb>(GetParam());
    }
    std::unique_ptr<HostDb> db_;
};

TEST_P(SqlParameters, ValuesBindAsTextUnlessTyped)
{
    struct Case {
        const char* param;
        const char* statement;
        const char* output;
    };
    const Case cases[] = {
        // Digits keep their leading zeros and all their digits as text.
        {"C=06454827577", "SELECT :C X FROM DUAL", "X\n06454827577\n"},
        {"C=12345678901234567890", "SELECT :C X FROM DUAL", "X\n12345678901234567890\n"},
        {"C=007", "SELECT 1 X FROM DUAL WHERE '007' = :C", "X\n1\n"},
        {"N:number=41", "SELECT :N + 1 X FROM DUAL", "X\n42\n"},
        {"D:date=2025-03-10", "SELECT :D X FROM DUAL", "X\n2025-03-10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        const CliRun r = run({"sql", "--db", db_->path(), "--param", c.param, c.statement});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toUpper(), QString::fromLatin1(c.output)) << r.err.toStdString();
    }
}

TEST_P(SqlParameters, ErrorsShowTheOracleStatementNotTheTranslation)
{
    const QString statement = QStringLiteral("SELECT NVL(NO_SUCH_COLUMN, 0) X\nFROM TAVRO_MAT.NOTA_SAIDA\nWHERE 1 = 1");
    const CliRun r = run({"sql", "--db", db_->path(), statement});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("no_such_column", Qt::CaseInsensitive)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("in the statement: SELECT NVL(NO_SUCH_COLUMN, 0) X ...")) << r.err.toStdString();
    // The translation names the table as the engine knows it.
    EXPECT_FALSE(r.err.contains("COALESCE", Qt::CaseInsensitive)) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("WHERE")) << r.err.toStdString();

    const CliRun syntax = run({"sql", "--db", db_->path(), "SELECT 1 X\n  FROM DUAL WHERE ) ("});
    EXPECT_EQ(syntax.rc, 1);
    EXPECT_TRUE(syntax.err.contains("line 2, column")) << syntax.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlParameters, TAVRO_ALL_ENGINES);

}  // namespace
}  // namespace tavro::host::testing
