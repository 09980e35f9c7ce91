// tavro-host subcommands, driven in process.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "host/cli/commands.h"
#include "host/cli/invoice_list.h"
#include "host/cli/terminal_progress.h"
#include "host/cli/value_text.h"
#include "host/cli_run.h"
#include "host/host_db.h"
#include "platform/db/param.h"

namespace tavro::host::testing {
namespace {

TEST(CliValues, ValueText)
{
    // Whole doubles lose their decimals, and 0.1 + 0.2, stored as 0.30000000000000004, prints as
    // 0.3. A time of midnight is left out, so a plain date and a date-time at 00:00 look the same.
    // Binary values show only their size.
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

TEST(CliProgress, DrawnOnATerminalOnlyOncePerPercentAndCleared)
{
    QString quiet;
    {
        QTextStream err(&quiet);
        // With the last argument false nothing is written, neither the progress line nor the
        // blanks that clear it at the end.
        cli::TerminalProgress progress(err, "job", "invoices", false);
        progress.report(1, 2);
    }
    EXPECT_TRUE(quiet.isEmpty()) << quiet.toStdString();

    QString shown;
    QTextStream err(&shown);
    {
        cli::TerminalProgress progress(err, "job", "invoices", true);
        // 1 of 200 is 0.5 percent and is shown as 0, so the figure is cut down and not rounded up.
        // Each drawing starts with a carriage return and writes over the one before.
        progress.report(1, 200);
        progress.report(1, 200);  // the same percent: not drawn again
        progress.report(150, 200);
        // The stream buffers its text, so it must be flushed before the string can be compared.
        err.flush();
        EXPECT_EQ(shown, "\rjob: 0 % (1 of 200 invoices)\rjob: 75 % (150 of 200 invoices)");
    }
    err.flush();
    // Gone when the job ends, so the result starts on a clean line.
    // A count without a total is drawn as it comes.
    {
        QString counted;
        QTextStream stream(&counted);
        cli::TerminalProgress progress(stream, "job", "rows", true);
        progress.report(1000);
        progress.report(2000);
        stream.flush();
        EXPECT_EQ(counted, "\rjob: 1000 rows\rjob: 2000 rows");
    }
    // The clearing happens when the progress object is destroyed: return, blanks over the last
    // text, return. Here that is 31 blanks, the width of the 75 percent line.
    const qsizetype lastWidth = QStringLiteral("job: 75 % (150 of 200 invoices)").size();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("\r") + QString(lastWidth, u' ') + u'\r')) << shown.toStdString();
}

TEST(CliValues, InvoiceLists)
{
    QTemporaryDir dir;
    const QString listFile = dir.filePath("list.txt");
    QFile file(listFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file may mix spaces, line breaks and commas and may end in blank lines. It is closed
    // before parsing so that the buffered text is on disk.
    file.write("10001 10003\n10005-10007,10001\n\n");
    file.close();
    // Order is kept as typed and a repeated number stays at its first place: "5-5,4 - 6" gives 5,
    // then 4 and 6, since 5 is already there. Zero, negative numbers, half-open ranges and
    // descending ranges are refused, and a huge range is refused for its size.
    struct Case {
        QString text;
        std::vector<long long> numbers;
        const char* error;  // a part of the refusal, or null
    } cases[] = {
        {"7", {7}, nullptr},
        {"3,1,3, 2", {3, 1, 2}, nullptr},
        {"10001-10004", {10001, 10002, 10003, 10004}, nullptr},
        {"5-5,4 - 6", {5, 4, 6}, nullptr},
        {"@" + listFile, {10001, 10003, 10005, 10006, 10007}, nullptr},
        {"1,,2", {}, "empty item"},
        {"0", {}, "'0'"},
        {"-3", {}, "'-3'"},
        {"1-", {}, "'1-'"},
        {"x-2", {}, "'x-2'"},
        {"9-2", {}, "ends before it starts"},
        {"1-99999999999", {}, "holds more than"},
        {"@" + dir.filePath("none.txt"), {}, "cannot read the invoice list"},
        {"@", {}, "cannot read the invoice list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const cli::InvoiceList list = cli::parseInvoiceList(c.text);
        if (c.error) {
            EXPECT_TRUE(list.error.contains(QLatin1String(c.error))) << list.error.toStdString();
        } else {
            EXPECT_TRUE(list.error.isEmpty()) << list.error.toStdString();
            EXPECT_EQ(list.numbers, c.numbers);
        }
    }
}

// Every test gets a freshly loaded database, so the UPDATE in one cannot change what another
// reads. The commands reach it by path, as a user's would.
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
    // A parameter is NAME=value, or NAME:type=value when the type matters; D is bound as a date to
    // compare with the date column.
    const CliRun r = run({"sql", "--db", db_.path(), "--param", "EMP=1", "--param", "D:date=2025-03-10", statement});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n');
    // A header and two rows, each ended by a line break, split into four parts. ASSERT stops here
    // on a different count, before the lines are indexed.
    ASSERT_EQ(lines.size(), 4);  // the last one empty
    EXPECT_EQ(lines[0].toUpper(), "NOTA_SAIDA\tDATA_EMISSAO\tDATA_CANCELAMENTO\tUSUARIO_CANCELAMENTO");
    EXPECT_EQ(lines[1], "5001\t2025-03-10\t2025-03-09 10:00:00\tANTIGO");
    EXPECT_EQ(lines[2], "5002\t2025-03-10\t2025-03-10 15:45:00\tMARIA");
}

TEST_F(CliSql, OracleDialectAndRoutines)
{
    // NVL, DUAL and the schema-qualified routines are Oracle forms that have to work on the SQLite
    // host database. GET_EMPRESA is called without parentheses, as Oracle allows.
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
    EXPECT_EQ(r.out, "1 row(s) affected\n");
    // A statement that changes no rows says it was done, not an earlier count.
    const CliRun block = run({"sql", "--db", db_.path(), "BEGIN TAVRO.PKG_TAVRO.SET_EMPRESA(1); END;"});
    EXPECT_EQ(block.rc, 0) << block.err.toStdString();
    EXPECT_EQ(block.out, "done\n");
}

TEST_F(CliSql, TabsLineBreaksAndControlCharactersInValuesAreEscaped)
{
    // A value cannot break the tab-separated layout or send a control sequence to the terminal.
    // Backslashes are doubled so that a literal \t in the data differs from an escaped tab. Column
    // names are escaped in the same way, as the alias shows.
    const CliRun r =
        run({"sql", "--db", db_.path(), "--param", "T=a\tb\nc\\d\x1b[2Je", "SELECT :T \"A\tB\" FROM DUAL"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "A\\tB\na\\tb\\nc\\\\d\\x1b[2Je\n");
}

TEST_F(CliSql, NumberParametersAreBoundExactly)
{
    struct Case {
        QStringList params;
        const char* out;
    };
    // 9007199254740993 is 2^53 + 1, which a double rounds to the number ending in 992; bound as
    // doubles, the first pair would compare equal. The other pairs differ only in spelling and
    // must be equal.
    const Case cases[] = {
        {{"A:number=9007199254740993", "B:number=9007199254740992"}, "X\n0\n"},
        {{"A:number=9007199254740993", "B:number=9007199254740993.0"}, "X\n1\n"},
        {{"A:number=0.1", "B:number=.10"}, "X\n1\n"},
        {{"A:number=1e3", "B:number=1000"}, "X\n1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.join(u' ').toStdString());
        const CliRun r = run({"sql", "--db", db_.path(), "--param", c.params[0], "--param", c.params[1],
                              "SELECT CASE WHEN :A = :B THEN 1 ELSE 0 END X FROM DUAL"});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.out);
    }
    // More digits than SQLite holds: refused, not rounded.
    const CliRun inexact = run({"sql", "--db", db_.path(), "--param", "A:number=12345678901234567890",
                                "SELECT CASE WHEN :A = 0 THEN 1 ELSE 0 END X FROM DUAL"});
    // The number is above 9223372036854775807, the largest 64-bit integer, and a double could only
    // come near it.
    EXPECT_EQ(inexact.rc, 1);
    EXPECT_TRUE(inexact.err.contains("cannot be held exactly")) << inexact.err.toStdString();
}

TEST_F(CliSql, FailuresGoToStderrWithExitOne)
{
    const CliRun bad = run({"sql", "--db", db_.path(), "SELECT NO_SUCH_COLUMN FROM TAVRO_MAT.NOTA_SAIDA"});
    EXPECT_EQ(bad.rc, 1);
    // Output stays empty on failure, so a script reading it never takes an error for a result.
    EXPECT_TRUE(bad.out.isEmpty());
    EXPECT_TRUE(bad.err.contains("no_such_column", Qt::CaseInsensitive)) << bad.err.toStdString();

    // No --param gives X a value, and that is an error instead of a comparison with null.
    const CliRun unbound = run({"sql", "--db", db_.path(), "SELECT 1 FROM DUAL WHERE 1 = :X"});
    EXPECT_EQ(unbound.rc, 1);
    EXPECT_FALSE(unbound.err.isEmpty());

    // SQLite by default creates a file that does not exist, so a mistyped path has to be refused
    // explicitly.
    const CliRun missing = run({"sql", "--db", db_.path() + ".none", "SELECT 1 FROM DUAL"});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

// Code 2 means the command line itself is wrong, while 1 is a command that failed when run. The
// cases are no command, an unknown one, sql without a database, and an invoice count of zero.
TEST(Cli, UsageErrors)
{
    EXPECT_EQ(run({}).rc, 2);
    EXPECT_EQ(run({"frobnicate"}).rc, 2);
    EXPECT_EQ(run({"sql", "SELECT 1 FROM DUAL"}).rc, 2);
    EXPECT_EQ(run({"demo-db", "--invoices", "0", "--out", "x.db"}).rc, 2);
    // The schema is printed without any database being named.
    const CliRun schema = run({"schema", "--dialect", "postgresql"});
    EXPECT_EQ(schema.rc, 0);
    EXPECT_TRUE(schema.out.contains("CREATE SCHEMA IF NOT EXISTS tavro_fin;"));
}

}  // namespace
}  // namespace tavro::host::testing
