// tavro-host query: the real program, without a display, drives the invoice
// query screen of the real plug-in; what it prints and exports is compared
// with the host tables read directly.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/spreadsheet_reader.h"

using namespace tavro;

namespace {

// cleanPath folds the ".." away, so "../lib/x" beside /build/bin becomes /build/lib/x.
QString besideTest(const QString& relative)
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

struct CommandRun {
    int rc = -1;
    QString out, err;
};

// Runs the program to its end and collects both streams as UTF-8. A run of more than two minutes
// is recorded as a failure of the calling test.
CommandRun query(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With all three variables gone the program has neither a display to connect to nor a platform
    // plug-in chosen by the test runner, so it must manage without a screen by itself.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TAVRO_PLUGIN"), besideTest(QStringLiteral("../lib/libtavro_plugin.so")));
    p.setProcessEnvironment(env);
    p.start(besideTest(QStringLiteral("tavro-host")), QStringList{QStringLiteral("query")} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    // exitCode means something only after a normal exit. A crash becomes -1, which differs from
    // the 0, 1 and 2 the tests expect.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The order is part of the check. Other tests pick cells by position: 0 is the invoice number, 5
// the issue date and 7 the total.
const QStringList kCaptions = {
    "Nota Saída", "Pedido",      "Romaneio", "C.N.P.J.",          "Cliente / Fornecedor", "Emissão",
    "Saída",      "Valor Total", "Situação", "Data Cancelamento", "Usuário Cancelamento"};

// "9.017,95" as shown in the grid.
double shownAmount(QString text)
{
    // The thousands dots go first, then the comma becomes the decimal point: "9.017,95" turns into
    // "9017,95" and then "9017.95". The other way round, the new decimal point would be removed as
    // well and give 901795.
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

// The tests share one demo database, built once for the suite. A test that needs a damaged one
// must work on a copy, or the tests after it would fail.
class QueryCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        host::demo::DemoOptions options;
        options.invoices = 300;
        host::demo::createDemoDatabase(path(), options);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the demo database in it.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path() { return dir_->filePath(QStringLiteral("demo.db")); }

    // Invoice numbers (in order) and the total of the fiscal-book invoices
    // matching a condition, read from the host tables on a session of our own.
    static std::pair<QStringList, double> direct(const QString& condition)
    {
        // Database and query are declared after the session they use, so they are destroyed before
        // it.
        db::Session session;
        host::routines::installConnectionSetup(session);
        db::Database database(session, QStringLiteral("Direct"));
        database.setParams({QStringLiteral("DATABASE NAME=") + path()});
        database.open();
        db::Query q(QStringLiteral("Direct"), session);
        // The condition is pasted behind an AND, so one containing OR would need its own
        // parentheses, and "1 = 1" stands for no restriction. Ordering by number and then amount
        // gives the same order as the sorted pairs in shown().
        q.setSql(QStringLiteral("SELECT NS.NOTA_SAIDA, NS.VALOR_TOTAL FROM TAVRO_MAT.NOTA_SAIDA NS, "
                                "TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE NS.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 AND ") +
                 condition + QStringLiteral(" ORDER BY NS.NOTA_SAIDA, NS.VALOR_TOTAL"));
        q.open();
        QStringList numbers;
        double total = 0;
        for (q.first(); !q.eof(); q.next()) {
            // The field is read as a double, and QString::number would turn a double such as
            // 1234567 into "1.23457e+06". The detour through an integer keeps all the digits.
            numbers << QString::number(qlonglong(q.fieldByName("NOTA_SAIDA").asFloat()));
            total += q.fieldByName("VALOR_TOTAL").asFloat();
        }
        q.close();
        database.close();
        return {numbers, total};
    }

    // The grid's rows from TSV output: the numbers sorted, and the total.
    static std::pair<QStringList, double> shown(const QString& tsv, QStringList* header)
    {
        // The output ends in a newline, and skipping empty parts keeps that from counting as a
        // row. With no output at all the result is empty and the header stays untouched.
        QStringList lines = tsv.split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty())
            return {};
        *header = lines.takeFirst().split(u'\t');
        std::vector<std::pair<qlonglong, double>> rows;
        for (const QString& line : lines) {
            const QStringList cells = line.split(u'\t');
            // A row with the wrong number of cells is reported and then left out, so that reading
            // cell 7 cannot run past the end.
            EXPECT_EQ(cells.size(), kCaptions.size()) << line.toStdString();
            if (cells.size() == kCaptions.size())
                rows.emplace_back(cells[0].toLongLong(), shownAmount(cells[7]));
        }
        // Pairs sort by number and then by amount, as the SQL in direct() does. The order of rows
        // on the screen is therefore not part of the comparison.
        std::sort(rows.begin(), rows.end());
        QStringList numbers;
        double total = 0;
        for (const auto& [number, amount] : rows) {
            numbers << QString::number(number);
            total += amount;
        }
        return {numbers, total};
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* QueryCommand::dir_ = nullptr;

TEST_F(QueryCommand, TsvListsWhatTheHostTablesHold)
{
    // Each case states one search twice: as arguments for the program and as a condition on the
    // host tables. The two must be changed together.
    struct Case {
        QStringList args;
        QString condition;
    } cases[] = {
        {{"--company", "0", "--from", "01/01/2000", "--to", "31/12/2099"}, "1 = 1"},
        {{"--company", "1", "--from", "01/01/2025", "--to", "31/03/2025"},
         "NS.CODIGO_EMPRESA = 1 AND NS.DATA_EMISSAO BETWEEN TO_DATE('01/01/2025', 'DD/MM/YYYY') AND "
         "TO_DATE('31/03/2025', 'DD/MM/YYYY')"},
        {{"--company", "0", "--customer", "1011", "--from", "01/01/2000", "--to", "31/12/2099"},
         "NS.CODIGO_CLIENTE = 1011"},
        // A number searches every company whatever the dates say.
        {{"--company", "2", "--invoice", "10003", "--from", "01/01/1990", "--to", "02/01/1990"},
         "NS.NOTA_SAIDA = 10003"},
    };
    for (const Case& c : cases) {
        const CommandRun r = query(QStringList{"--db", path(), "--tsv"} + c.args);
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        QStringList header;
        const auto [numbers, total] = shown(r.out, &header);
        const auto [expected, expectedTotal] = direct(c.condition);
        EXPECT_EQ(header, kCaptions);
        // Two empty lists would be equal and prove nothing, so the condition has to match at least
        // one invoice.
        EXPECT_FALSE(expected.isEmpty()) << c.condition.toStdString();
        EXPECT_EQ(numbers, expected) << c.args.join(' ').toStdString();
        // The grid shows amounts with two decimals, so a row can be off by half a cent. The
        // tolerance grows with the rows: 300 invoices may differ by 1.50 in total.
        EXPECT_NEAR(total, expectedTotal, 0.005 * std::max<qsizetype>(1, expected.size()));
    }
}

TEST_F(QueryCommand, ExportsThroughTheScreenButtonAsTheNameSays)
{
    QTemporaryDir out;
    const auto [expected, total] = direct("NS.CODIGO_EMPRESA = 1");
    ASSERT_FALSE(expected.isEmpty());
    // The second name has a capital in its ending, so it also shows that the format is chosen
    // without regard to case.
    for (const char* name : {"notas.xlsx", "notas.Xls"}) {
        const QString file = out.filePath(QLatin1String(name));
        const QString picture = file + QStringLiteral(".png");
        const CommandRun r = query({"--db", path(), "--company", "1", "--from", "01/01/2000", "--to", "31/12/2099",
                                    "--export", file, "--screenshot", picture});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        // The picture is the screen after the search: its size and not blank.
        const QImage image(picture);
        EXPECT_EQ(image.size(), QSize(1003, 466)) << picture.toStdString();
        EXPECT_GT(image.convertToFormat(QImage::Format_Indexed8).colorCount(), 8);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Exportação do grid concluída."))) << r.out.toStdString();
        const test::ReadSheet sheet = test::readSpreadsheet(file);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        // Ties the reader to the file's ending, xlsx to openpyxl and the other to xlrd. The
        // comparison is case-sensitive, which is enough because "notas.Xls" falls into the second
        // branch anyway.
        EXPECT_EQ(sheet.reader, QString(name).endsWith("xlsx") ? QStringLiteral("openpyxl") : QStringLiteral("xlrd"));
        // One row more than the invoices, for the captions. As the expected list is not empty,
        // passing this assertion also guarantees that rows 0 and 1, read below, exist.
        ASSERT_EQ(qsizetype(sheet.rows.size()), expected.size() + 1) << name;
        QStringList captions;
        for (const test::ReadCell& cell : sheet.rows[0])
            captions << cell.value.toString();
        EXPECT_EQ(captions, kCaptions);
        // Total and issue date must arrive as real number and date cells, not as the formatted
        // text of the grid.
        EXPECT_EQ(sheet.rows[1][7].type, QStringLiteral("number"));
        EXPECT_EQ(sheet.rows[1][5].type, QStringLiteral("date"));
    }
}

// A wrong command line ends with 2, while a failure met in carrying out a valid one ends with 1.
// The message and the usage line go to the error stream, and standard output stays empty so that a
// script reading it gets no stray text.
TEST_F(QueryCommand, UsageErrorsExitTwoNamingTheArgument)
{
    const QString db = path();
    // The values are wrong in different ways: 31/02/2025 has the right form but is no day of the
    // calendar, while 2025-01-01 is a real day in the wrong form. For invoices, both 0 and a
    // number of ten digits are refused.
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--tsv"}, "--db is required"},
        {{"--db", db}, "exactly one of --export and --tsv"},
        {{"--db", db, "--tsv", "--export", "a.xls"}, "exactly one of --export and --tsv"},
        {{"--db", db, "--export", "a.csv"}, "does not end in .xlsx or .xls"},
        {{"--db", db, "--tsv", "--from", "31/02/2025"}, "--from: '31/02/2025' is not a date"},
        {{"--db", db, "--tsv", "--to", "2025-01-01"}, "--to: '2025-01-01' is not a date"},
        {{"--db", db, "--tsv", "--invoice", "0"}, "0 is not an invoice number"},
        {{"--db", db, "--tsv", "--invoice", "1234567890"}, "--invoice: '1234567890' is not an invoice number"},
        {{"--db", db, "--tsv", "--company", "-1"}, "--company: '-1'"},
        {{"--db", db, "--tsv", "--customer", "abc"}, "--customer: 'abc'"},
        {{"--db", db, "--tsv", "--company", "1", "--company", "2"}, "--company given more than once"},
        {{"--db", db, "--tsv", "--nope"}, "nope"},
    };
    for (const Case& c : cases) {
        const CommandRun r = query(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: tavro-host query"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Asking for help is not an error: the text goes to standard output and the exit code is 0.
    const CommandRun help = query({"--help"});
    EXPECT_EQ(help.rc, 0);
    for (const char* option : {"--db", "--company", "--from", "--to", "--customer", "--invoice", "--export", "--tsv"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
}

TEST_F(QueryCommand, FailuresExitOneWithTheScreensWordingAndWriteNothing)
{
    QTemporaryDir work;
    // A host database whose search statement fails: a table it reads is gone.
    const QString broken = work.filePath(QStringLiteral("broken.db"));
    // The table is dropped from a copy, since the other tests still need the shared database
    // whole.
    ASSERT_TRUE(QFile::copy(path(), broken));
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(broken.toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "DROP TABLE tavro_ven__devolucao_cliente_nota", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the program under test opens the same file.
        sqlite3_close(handle);
    }
    // A range wide enough to hold the demo invoices, for the cases that must get past the date
    // check and fail later, in the search or in writing the file.
    const QString wide[] = {"--from", "01/01/2000", "--to", "31/12/2099"};
    // The cases fail at different stages: dates in the wrong order, a company or customer that is
    // not there, a database file that is missing, a failing statement, an unwritable target and a
    // search without rows. The last one has valid dates in 1990 and must leave no empty workbook
    // behind. Nor may looking for missing.db create it, which the folder listing at the end would
    // show.
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--db", path(), "--tsv", "--from", "02/01/2025", "--to", "01/01/2025"},
         "A data inicial é posterior à data final."},
        {{"--db", path(), "--tsv", "--company", "987"}, "company 987 does not exist"},
        {{"--db", path(), "--tsv", "--customer", "987654"}, "customer 987654 does not exist"},
        {{"--db", work.filePath("missing.db"), "--tsv"}, "no database at"},
        {QStringList{"--db", broken, "--tsv"} + QStringList(std::begin(wide), std::end(wide)),
         "Tabela ou visão inexistente"},
        {QStringList{"--db", path(), "--export", work.filePath("no/such/folder/a.xlsx")} +
             QStringList(std::begin(wide), std::end(wide)),
         "no/such/folder/a.xlsx"},
        {{"--db", path(), "--export", work.filePath("empty.xlsx"), "--from", "01/01/1990", "--to", "01/01/1990"},
         "nothing was exported"},
    };
    for (const Case& c : cases) {
        const CommandRun r = query(c.args);
        EXPECT_EQ(r.rc, 1) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Holds for the --tsv cases too: a failing search prints no header line or partial table.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Nothing but the broken database was left in the folder.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"broken.db"});
}

}  // namespace
