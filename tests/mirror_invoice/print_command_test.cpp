// tavro-host print, in process: the real plug-in is loaded from the build's
// lib folder and prints demo invoices the way the host window does.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include "host/cli/commands.h"
#include "host/cli/print_command.h"
#include "host/demo/demo_data.h"
#include "mirror_invoice/mirror_fixture.h"

namespace tavro::test {
namespace {

// What one print command leaves behind: its exit code and the full text of both streams, so a test
// can check the code and the wording of one run together.
struct CommandResult {
    int rc;
    QString out;
    QString err;
};

// Runs the command in this process with both streams writing into strings. It has the same name as
// the host's function, so the call inside must stay fully qualified, or it would resolve to this
// wrapper.
CommandResult runPrint(const QStringList& args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = tavro::host::cli::runPrint(args, o, e);
    // QTextStream buffers its writes, so the strings are complete only after the flush, which must
    // come before they are copied into the result.
    o.flush();
    e.flush();
    return {rc, out, err};
}

// All tests share one demo database, which is expensive to repeat per test and must stay as
// created. A test that changes data works on its own copy.
class PrintCommandTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so the directory is held by a static pointer
    // rather than by each test object.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        tavro::host::demo::DemoOptions options;
        options.invoices = 20;
        tavro::host::demo::createDemoDatabase(dir->filePath(QStringLiteral("demo.db")), options);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory from disk, with the database and
        // every output file the tests wrote into it.
        delete dir;
        dir = nullptr;
    }
    QString db() const { return dir->filePath(QStringLiteral("demo.db")); }

    static QTemporaryDir* dir;
};

QTemporaryDir* PrintCommandTest::dir = nullptr;

TEST_F(PrintCommandTest, PrintsTheFoundInvoicesAndNamesTheMissingOnes)
{
    const QString json = dir->filePath(QStringLiteral("out.json"));
    // One number exists and the other does not. The run still prints the found invoice, yet ends
    // with 1 so that a calling script notices the gap.
    const CommandResult r =
        runPrint({"--db", db(), "--layout", "borquel", "--invoices", "10001,987654", "--out", json});
    EXPECT_EQ(r.rc, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("invoices not found in company 1: 987654"))) << r.err.toStdString();
    const QStringList lines = dumpLinesFromFile(json);
    // Every invoice numbered 10001 gets its page, its number at row 5, column 148.
    const QStringList numbers = region(lines, 1, 5, 5, 148, 148);
    // The dumped line begins with page, row and column and ends with the text. Invoice 10001
    // appears padded with a zero to six digits, as 010001.
    EXPECT_EQ(numbers, QStringList{"1|5|148|8|010001"});
    EXPECT_FALSE(region(lines, 1, 1, 999).isEmpty());
}

TEST_F(PrintCommandTest, TelvoThroughThePluginUsesItsTallPage)
{
    const QString json = dir->filePath(QStringLiteral("telvo.json"));
    const CommandResult r = runPrint({"--db", db(), "--layout", "telvo", "--invoices", "10002", "--out", json});
    // An ASSERT rather than an EXPECT, because the next step reads the file that only a successful
    // run writes.
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    // This layout puts the number on row 1 at column 127, where borquel has it on row 5 at column
    // 148, so a match also shows that the layout name selected the right one.
    EXPECT_EQ(region(dumpLinesFromFile(json), 1, 1, 1), QStringList{"1|1|127|8|010002"});
}

TEST_F(PrintCommandTest, NoInvoiceFoundPrintsNothing)
{
    const QString txt = dir->filePath(QStringLiteral("none.txt"));
    const CommandResult r = runPrint({"--db", db(), "--layout", "sandoriven", "--invoices", "5", "--out", txt});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("invoices not found in company 1: 5")));
    // With no invoice left to print, the output file is not even created, so an empty file cannot
    // be mistaken for a result.
    EXPECT_FALSE(QFile::exists(txt));
}

TEST_F(PrintCommandTest, InvoiceNumbersAreLookedUpOnceWithinTheCompany)
{
    struct Case {
        QStringList args;
        const char* printed;
    };
    // Repeated numbers collapse before printing: 10001,10002,10001 counts as two invoices. The
    // second row also has a blank after a comma, which the list accepts. The last row names
    // company 1 outright and must match the first row, which leaves the company out.
    const Case cases[] = {
        {{"--invoices", "10001"}, "printed 1 invoice(s)"},
        {{"--invoices", "10001,10001, 10001"}, "printed 1 invoice(s)"},
        {{"--invoices", "10001,10002,10001"}, "printed 2 invoice(s)"},
        {{"--company", "1", "--invoices", "10001"}, "printed 1 invoice(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandResult r = runPrint(
            QStringList{"--db", db(), "--layout", "borquel", "--out", dir->filePath(QStringLiteral("company.json"))} +
            c.args);
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        // Only the start of the output is compared, so whatever follows the count may change
        // freely.
        EXPECT_TRUE(r.out.startsWith(QLatin1String(c.printed))) << r.out.toStdString();
    }
    // A company without that invoice number finds nothing.
    const CommandResult other = runPrint({"--db", db(), "--layout", "borquel", "--company", "99", "--invoices", "10001",
                                          "--out", dir->filePath(QStringLiteral("none.json"))});
    EXPECT_EQ(other.rc, 1);
    // The message must carry the company that was asked for, 99, and not the 1 used when the
    // option is left out.
    EXPECT_TRUE(other.err.contains(QStringLiteral("invoices not found in company 99: 10001")))
        << other.err.toStdString();
}

// 9007199254740992 is 2 to the power of 53, and the next integer has no exact double: it rounds
// back to that same value. A lookup that passed through a double would therefore find the stored
// invoice when asked for its neighbour.
TEST_F(PrintCommandTest, InvoiceNumbersCompareInAllSixtyFourBits)
{
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("big.db"));
    ASSERT_TRUE(QFile::copy(db(), copy));
    // QFile::copy carries the permissions of the source over, so write access is granted
    // explicitly before the update.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        // dispatch takes the subcommand name as its first argument, whereas runPrint starts
        // directly with the options. The update gives invoice 10001 of company 1 the number at the
        // limit.
        ASSERT_EQ(tavro::host::cli::dispatch({"sql", "--db", copy,
                                              "UPDATE TAVRO_MAT.NOTA_SAIDA SET NOTA_SAIDA = "
                                              "9007199254740992 WHERE NOTA_SAIDA = 10001 AND "
                                              "CODIGO_EMPRESA = 1"},
                                             o, e),
                  0)
            << err.toStdString();
    }
    const QString json = copyDir.filePath(QStringLiteral("big.json"));
    // Asks for one more than the stored number, which must not be found.
    const CommandResult near =
        runPrint({"--db", copy, "--layout", "borquel", "--invoices", "9007199254740993", "--out", json});
    EXPECT_EQ(near.rc, 1);
    EXPECT_TRUE(near.err.contains(QStringLiteral("not found in company 1: 9007199254740993")))
        << near.err.toStdString();
    // The stored number itself must be found, which proves that the failure above came from the
    // comparison and not from the update or the size of the number.
    const CommandResult exact =
        runPrint({"--db", copy, "--layout", "borquel", "--invoices", "9007199254740992", "--out", json});
    EXPECT_EQ(exact.rc, 0) << exact.err.toStdString();
}

TEST_F(PrintCommandTest, OutputFailuresAreReportedNotCrashed)
{
    struct Case {
        const char* name;
        QStringList destination;
        const char* message;
    };
    // Both rows have valid arguments, and .prn is an accepted ending, so the failure arises only
    // when the output is delivered: once for a directory that does not exist, once for a printer
    // queue that does not exist.
    const Case cases[] = {
        {"unwritable path", {"--out", "/nonexistent-h6/dir/out.prn"}, "output failed"},
        {"unknown queue", {"--printer", "no_such_queue_for_tavro"}, "output failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r =
            runPrint(QStringList{"--db", db(), "--layout", "borquel", "--invoices", "10001"} + c.destination);
        // The code is 1, as for other failures of a run; 2 is kept for arguments that are refused.
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
}

// The plug-in's error is read after the host has unloaded it: it must still be
// printed, with exit 1, in every layout.
TEST_F(PrintCommandTest, AConfigurationWithoutDefaultCompanyIsAnErrorNotACrash)
{
    // The name labels a failure in the trace, and the damage is the SQL statement applied to the
    // copy before printing.
    struct Case {
        const char* name;
        const char* damage;
    };
    // The default company is lost in three ways: the value is null, the row is gone, or the table
    // itself is gone.
    const Case cases[] = {
        {"no default company", "UPDATE tavro__config_tavro SET codigo_empresa_padrao = NULL"},
        {"empty configuration", "DELETE FROM tavro__config_tavro"},
        {"no configuration table", "DROP TABLE tavro__config_tavro"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so that one kind of damage does not carry over into
        // the next.
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("damaged.db"));
        ASSERT_TRUE(QFile::copy(db(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* handle = nullptr;
        // SQLite is opened directly here, so the statements use the physical table name with the
        // double underscore instead of the dotted name used with the sql command.
        ASSERT_EQ(sqlite3_open(copy.toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, c.damage, nullptr, nullptr, nullptr), SQLITE_OK) << c.damage;
        // The connection is closed before the print opens the same file, so no handle of the test
        // is left on it.
        sqlite3_close(handle);
        for (const char* layout : {"quenalo", "durmanto", "borquel", "sandoriven", "telvo"}) {
            SCOPED_TRACE(layout);
            const CommandResult r = runPrint({"--db", copy, "--layout", layout, "--invoices", "10001", "--out",
                                              copyDir.filePath(QStringLiteral("out.json"))});
            EXPECT_EQ(r.rc, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.startsWith(QLatin1String("tavro-host print: "))) << r.err.toStdString();
            // Checks that a real message follows the prefix. The prefix has 18 characters with its
            // final blank; a line holding nothing else would trim to 17 and fail the test.
            EXPECT_GT(r.err.trimmed().size(), QLatin1String("tavro-host print: ").size()) << r.err.toStdString();
            // The five layouts share this path within a case, so the check after each run also
            // shows that the next one starts without a file.
            EXPECT_FALSE(QFile::exists(copyDir.filePath(QStringLiteral("out.json"))));
        }
    }
}

// A damaged value is refused by the print as by every other reader, naming
// the table, the column and the invoice's key.
TEST_F(PrintCommandTest, AValueNotOfItsColumnsTypeIsNamedNotPrinted)
{
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("damaged.db"));
    ASSERT_TRUE(QFile::copy(db(), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(copy.toUtf8().constData(), &handle), SQLITE_OK);
    // SQLite stores text that it cannot convert even in a numeric column, which is how such a
    // value can get past the database and reach the reader.
    ASSERT_EQ(sqlite3_exec(handle,
                           "UPDATE tavro_mat__nota_saida SET valor_total = 'xyz' WHERE nota_saida = 10001 AND "
                           "codigo_empresa = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
    const QString json = copyDir.filePath(QStringLiteral("out.json"));
    const CommandResult r = runPrint({"--db", copy, "--layout", "borquel", "--invoices", "10001", "--out", json});
    EXPECT_EQ(r.rc, 1);
    // The expected text stops at the equals sign, so the test does not depend on which key the
    // demo data gave the invoice.
    EXPECT_TRUE(r.err.contains(QStringLiteral("tabela TAVRO_MAT.NOTA_SAIDA, coluna VALOR_TOTAL, registro "
                                              "SEQUENCIAL_NOTA_SAIDA=")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("'xyz' não é um número"))) << r.err.toStdString();
    // The refusal must come before any output is written, so no file with a partial invoice
    // remains.
    EXPECT_FALSE(QFile::exists(json));
}

// An argument echoed in a message is cut to a couple of hundred characters.
TEST_F(PrintCommandTest, EchoedInputIsCappedWithAnEllipsis)
{
    QStringList unknown;
    // Gives the numbers 900000 to 904999, none of them in the demo data. Joined with commas they
    // make 34,999 characters.
    for (int n = 0; n < 5000; ++n)
        unknown << QString::number(900000 + n);
    const QString json = dir->filePath(QStringLiteral("capped.json"));
    const CommandResult missing =
        runPrint({"--db", db(), "--layout", "borquel", "--invoices", unknown.join(u','), "--out", json});
    const QString interfaceName(100000, u'I');
    QString soapOut, soapErr;
    QTextStream o(&soapOut), e(&soapErr);
    const int soapRc = tavro::host::cli::dispatch({"soap-registry", "--interface", interfaceName}, o, e);
    // Only the error text of this run is read later, so only that stream needs flushing.
    e.flush();
    // The valid 1 in front of the bad item shows that the message quotes the failing item and not
    // the whole list.
    const QString badItem = QStringLiteral("x").repeated(50000);
    const CommandResult usage =
        runPrint({"--db", db(), "--layout", "borquel", "--invoices", "1," + badItem, "--out", json});
    // The runs are already done; the table only sets each result beside its expected code and the
    // start of its message, since one of them comes from another subcommand.
    struct Case {
        const char* name;
        int rc;
        int expectedRc;
        QString err;
        const char* begins;
    };
    const Case cases[] = {
        {"unknown invoices", missing.rc, 1, missing.err, "tavro-host print: invoices not found in company 1: 900000, "},
        {"unknown interface", soapRc, 1, soapErr, "tavro-host soap-registry: no SOAP interface IIII"},
        {"bad invoice number", usage.rc, 2, usage.err, "tavro-host print: --invoices: 'xxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rc, c.expectedRc);
        // Only the first line is measured, so that any further lines do not count against the
        // limit.
        const QString first = c.err.section(u'\n', 0, 0);
        EXPECT_TRUE(first.startsWith(QLatin1String(c.begins))) << first.left(300).toStdString();
        // The bound of 400 leaves room for the fixed wording around the shortened echo, while any
        // uncut input here would exceed it many times over.
        EXPECT_LT(first.size(), 400) << first.left(300).toStdString();
        EXPECT_TRUE(first.contains(QStringLiteral("…"))) << first.left(300).toStdString();
    }
}

TEST_F(PrintCommandTest, BadArgumentsAreRefusedBeforeAnythingRuns)
{
    struct Case {
        QStringList args;
        int rc;
        const char* message;
    };
    // The rows with code 2 must be decided from the arguments alone. Most name x.db, which no test
    // creates, so a check made too late would end in a database error with code 1 instead. The
    // rows with code 1 have acceptable arguments and fail only on reaching the database.
    const Case cases[] = {
        {{"--db", "x.db", "--layout", "nope", "--invoices", "1", "--out", "a.txt"}, 2, "unknown layout 'nope'"},
        {{"--db", "x.db", "--layout", "borquel", "--invoices", "1"}, 2, "exactly one of"},
        {{"--db", "x.db", "--layout", "borquel", "--invoices", "1", "--out", "a.txt", "--preview"},
         2,
         "exactly one of"},
        {{"--db", "x.db", "--layout", "borquel", "--invoices", "1,x", "--out", "a.txt"},
         2,
         "'x' is not an invoice number"},
        {{"--db", "x.db", "--layout", "borquel", "--invoices", "1", "--out", "a.doc"}, 2, ".txt, .json, .pdf or .prn"},
        {{"--db", "/nonexistent-h6/x.db", "--layout", "borquel", "--invoices", "1", "--out", "a.txt"},
         1,
         "no database at"},
        // A server URI in capitals is still a server, not a missing file.
        {{"--db", "POSTGRESQL://tavro@127.0.0.1:1/none", "--layout", "borquel", "--invoices", "1", "--out", "a.txt"},
         1,
         "Cannot connect to the database"},
        {{"--layout", "borquel", "--invoices", "1", "--out", "a.txt"}, 2, "are required"},
        // A bare --printer (the default destination) is a destination of its own.
        {{"--db", "x.db", "--layout", "borquel", "--invoices", "1", "--printer", "--out", "a.txt"},
         2,
         "exactly one of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandResult r = runPrint(c.args);
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    }
}

}  // namespace
}  // namespace tavro::test
