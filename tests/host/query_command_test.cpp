// tavro-host query: the real program, without a display, drives the invoice
// query screen of the real plug-in; what it prints and exports is compared
// with the host tables read directly.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/demo/demo_data.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/embedded_statement.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/spreadsheet_reader.h"

using namespace tavro;

namespace {

// Resolves a path against the folder of the running test binary, taken from the /proc/self/exe
// link, so the working directory plays no part. A test in /b/bin turns "../lib/x.so" into
// /b/lib/x.so, as cleanPath folds the "..". It relies on Linux's /proc.
QString besideTest(const QString& relative)
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

// rc is -1 when the program did not exit by itself. A Linux exit code lies between 0 and 255, so a
// crash cannot pass for the 0, 1 or 2 the tests expect.
struct CommandRun {
    int rc = -1;
    QString out, err;
};

// Runs "tavro-host query" with the arguments in a new process and waits up to two minutes. The two
// output channels stay apart, because the tests put different demands on each. A timeout is
// recorded as a failure, but the function still returns.
CommandRun query(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these three variables the program must manage with no display and no platform chosen
    // for it. Left in, they would make the outcome depend on the desktop or shell that starts the
    // tests.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TAVRO_PLUGIN"), besideTest(QStringLiteral("../lib/libtavro_plugin.so")));
    p.setProcessEnvironment(env);
    p.start(besideTest(QStringLiteral("tavro-host")), QStringList{QStringLiteral("query")} + args);
    EXPECT_TRUE(p.waitForFinished(120000));
    // Qt's exit code means something after a normal exit alone, so a crash is mapped to -1 first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The order matters as much as the wording: shown() takes the number from column 0 and the amount
// from column 7, and the export test expects a date in column 5 and a number in column 7.
const QStringList kCaptions = {
    "Nota Saída", "Pedido",      "Romaneio", "C.N.P.J.",          "Cliente / Fornecedor", "Emissão",
    "Saída",      "Valor Total", "Situação", "Data Cancelamento", "Usuário Cancelamento"};

// "9.017,95" as shown in the grid.
double shownAmount(QString text)
{
    // The thousands points must go before the comma becomes a point: "9.017,95" turns into
    // "9017,95" and then "9017.95". The other way round the decimal point would be stripped too
    // and the value would be 901795. Text that is no number gives 0.
    return text.remove(u'.').replace(u',', u'.').toDouble();
}

// The tests share one demo database file, built once for the suite. Tests that need a damaged or
// differently configured database work on a copy, so that the others still find the data they
// expect.
class QueryCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before path() is called, as path() reads dir_.
        dir_ = new QTemporaryDir;
        host::demo::DemoOptions options;
        options.invoices = 300;
        host::demo::createDemoDatabase(path(), options);
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and the database in it.
        delete dir_;
        dir_ = nullptr;
    }
    static QString path() { return dir_->filePath(QStringLiteral("demo.db")); }

    // A session of our own on the test database, with the host's connection set-up.
    struct Direct {
        // Declared before the database that is built on it: members are destroyed in reverse
        // order, so the database goes first while its session is still alive.
        db::Session session;
        std::unique_ptr<db::Database> database;
        Direct()
        {
            // The set-up goes into the session before the database is opened, so it is in place
            // when the connection is made. The name "Direct" is the one the queries in direct()
            // and directRows() pass along with this session.
            host::routines::installConnectionSetup(session);
            database = std::make_unique<db::Database>(session, QStringLiteral("Direct"));
            database->setParams({QStringLiteral("DATABASE NAME=") + path()});
            database->open();
        }
    };

    // Invoice numbers (in order) and the total of the fiscal-book invoices
    // matching a condition, read from the host tables on a session of our own.
    static std::pair<QStringList, double> direct(const QString& condition)
    {
        // A new session for each call, so the tables are read as they stand at that moment,
        // including what exec() has changed since the suite began.
        Direct direct;
        db::Query q(QStringLiteral("Direct"), direct.session);
        // The condition is pasted in after an AND and may use the aliases NS and CP. A condition
        // with OR at its top level needs its own parentheses; "1 = 1" means no restriction.
        // Sorting by number and then value gives the order shown() produces, so the lists can be
        // compared directly.
        q.setSql(QStringLiteral("SELECT NS.NOTA_SAIDA, NS.VALOR_TOTAL FROM TAVRO_MAT.NOTA_SAIDA NS, "
                                "TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE NS.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 AND ") +
                 condition + QStringLiteral(" ORDER BY NS.NOTA_SAIDA, NS.VALOR_TOTAL"));
        q.open();
        QStringList numbers;
        double total = 0;
        for (q.first(); !q.eof(); q.next()) {
            // The detour through an integer keeps the digits: QString::number on a double writes
            // six significant ones, so 1234567 would come out as "1.23457e+06".
            numbers << QString::number(qlonglong(q.fieldByName("NOTA_SAIDA").asFloat()));
            total += q.fieldByName("VALOR_TOTAL").asFloat();
        }
        q.close();
        direct.database->close();
        return {numbers, total};
    }

    // Rows of a statement read directly, each the named columns joined by tabs.
    static QStringList directRows(const QString& sql, const QVariantMap& params, const QStringList& columns)
    {
        Direct direct;
        // The caller's column list, not the SELECT, decides which cells go into a row and in what
        // order, so the result can be set against lines of the program's tab-separated output.
        db::Query q(QStringLiteral("Direct"), direct.session);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.paramByName(it.key()).setValue(it.value());
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (const QString& column : columns)
                cells << q.fieldByName(column).asString();
            rows << cells.join(u'\t');
        }
        q.close();
        direct.database->close();
        return rows;
    }

    // An invoice number the screen lists once (fiscal book, one company),
    // with its sequence, among those matching the extra condition.
    static std::pair<QString, qlonglong> listedOnce(const QString& condition)
    {
        // The condition sits in a subquery whose own NS hides the outer one, so COUNT(*) still
        // counts every fiscal-book invoice with that number. If two invoices are numbered 10001
        // and one of them meets the condition, the count is 2 and the number is dropped; a
        // condition in the outer WHERE would count 1 and let it through. MAX merely fetches the
        // sequence of the single row left.
        const QStringList rows = directRows(
            QStringLiteral("SELECT NS.NOTA_SAIDA, MAX(NS.SEQUENCIAL_NOTA_SAIDA) SEQ FROM TAVRO_MAT.NOTA_SAIDA NS, "
                           "TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE NS.SEQUENCIAL_CATEGORIA_PEDIDO = "
                           "CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 AND NS.NOTA_SAIDA IN (SELECT "
                           "NS.NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA NS WHERE ") +
                condition + QStringLiteral(") GROUP BY NS.NOTA_SAIDA HAVING COUNT(*) = 1 ORDER BY NS.NOTA_SAIDA DESC"),
            {}, {QStringLiteral("NOTA_SAIDA"), QStringLiteral("SEQ")});
        // No match gives an empty number and sequence 0; callers assert that the number is not
        // empty before using either.
        if (rows.isEmpty())
            return {};
        const QStringList first = rows.front().split(u'\t');
        return {first[0], first[1].toLongLong()};
    }

    // Changes a database file through SQLite itself, so the SQL must use the names in the file:
    // TAVRO_MAT.NOTA_SAIDA is stored as tavro_mat__nota_saida. A failed ASSERT here leaves this
    // function, not the test that called it.
    static void exec(const QString& db, const char* sql)
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(handle);
    }

    // The grid's rows from TSV output: the numbers sorted, and the total.
    static std::pair<QStringList, double> shown(const QString& tsv, QStringList* header)
    {
        // Skipping empty parts drops the piece after the last line break. With no lines at all the
        // result is empty and the header is left untouched.
        QStringList lines = tsv.split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty())
            return {};
        *header = lines.takeFirst().split(u'\t');
        std::vector<std::pair<qlonglong, double>> rows;
        for (const QString& line : lines) {
            const QStringList cells = line.split(u'\t');
            // A row of the wrong width is reported and then left out, so that cells[7] is not read
            // beyond the end of a short one.
            EXPECT_EQ(cells.size(), kCaptions.size()) << line.toStdString();
            if (cells.size() == kCaptions.size())
                rows.emplace_back(cells[0].toLongLong(), shownAmount(cells[7]));
        }
        // Sorted as numbers, then by amount, to match the ORDER BY in direct(). As text, "9999"
        // would come after "10003". The order in which the screen lists its rows is therefore not
        // tested.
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

// Pairs a set of command arguments with the SQL condition that should select the same invoices,
// then compares header, numbers and total. Company 0 goes with a condition that names no company,
// so it stands for a search across them.
TEST_F(QueryCommand, TsvListsWhatTheHostTablesHold)
{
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
        // Nothing a user cannot act on: no platform noise on standard error.
        EXPECT_EQ(r.err.toStdString(), "");
        QStringList header;
        const auto [numbers, total] = shown(r.out, &header);
        const auto [expected, expectedTotal] = direct(c.condition);
        EXPECT_EQ(header, kCaptions);
        EXPECT_FALSE(expected.isEmpty()) << c.condition.toStdString();
        EXPECT_EQ(numbers, expected) << c.args.join(' ').toStdString();
        // Shown amounts have two decimals, so each row may be off by up to 0.005; 300 rows allow a
        // difference of 1.5. The lower bound of 1 keeps the tolerance above zero when the list is
        // empty, since the emptiness check above does not stop the test.
        EXPECT_NEAR(total, expectedTotal, 0.005 * std::max<qsizetype>(1, expected.size()));
    }
}

TEST_F(QueryCommand, ExportsThroughTheScreenButtonAsTheNameSays)
{
    QTemporaryDir out;
    const auto [expected, total] = direct("NS.CODIGO_EMPRESA = 1");
    ASSERT_FALSE(expected.isEmpty());
    // The ending chooses the file format whatever its case: "notas.Xls" must be written as the
    // older format, which the check on the reader confirms below.
    for (const char* name : {"notas.xlsx", "notas.Xls"}) {
        const QString file = out.filePath(QLatin1String(name));
        const QString picture = file + QStringLiteral(".png");
        const CommandRun r = query({"--db", path(), "--company", "1", "--from", "01/01/2000", "--to", "31/12/2099",
                                    "--export", file, "--screenshot", picture});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        // The picture is the screen after the search: its size and not blank.
        const QImage image(picture);
        // A missing or unreadable picture gives a null image of size 0 x 0, so this check catches
        // that as well.
        EXPECT_EQ(image.size(), QSize(1003, 466)) << picture.toStdString();
        // Converting to indexed colours builds a colour table; a picture of one plain colour would
        // have a single entry.
        EXPECT_GT(image.convertToFormat(QImage::Format_Indexed8).colorCount(), 8);
        EXPECT_TRUE(r.out.contains(QStringLiteral("Exportação do grid concluída."))) << r.out.toStdString();
        const test::ReadSheet sheet = test::readSpreadsheet(file);
        ASSERT_TRUE(sheet.error.isEmpty()) << sheet.error.toStdString();
        EXPECT_EQ(sheet.reader, QString(name).endsWith("xlsx") ? QStringLiteral("openpyxl") : QStringLiteral("xlrd"));
        // One row more than the invoices, for the captions. It must be an ASSERT: with at least
        // one invoice expected, it guarantees that rows 0 and 1 exist for the lines below.
        ASSERT_EQ(qsizetype(sheet.rows.size()), expected.size() + 1) << name;
        QStringList captions;
        for (const test::ReadCell& cell : sheet.rows[0])
            captions << cell.value.toString();
        EXPECT_EQ(captions, kCaptions);
        // Amounts and dates must arrive as typed cells that a spreadsheet can add up and sort, not
        // as text. The first data row stands for the rest.
        EXPECT_EQ(sheet.rows[1][7].type, QStringLiteral("number"));
        EXPECT_EQ(sheet.rows[1][5].type, QStringLiteral("date"));
    }
}

// Faults in the arguments themselves end with code 2, a message naming the argument and the usage
// text on standard error, and nothing on standard output. Faults found later, in the data or the
// files, end with 1 and have their own tests.
TEST_F(QueryCommand, UsageErrorsExitTwoNamingTheArgument)
{
    const QString db = path();
    // The message is a part of the expected text, not the whole. For invoice numbers, 0 and the
    // ten-digit 1234567890 are refused here, while the nine-digit 999999999 gets through to the
    // search in the detail failure test.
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
        {{"--db", db, "--detail", "--occurrences"}, "--detail needs --invoice"},
        {{"--db", db, "--invoice", "10001", "--detail"}, "exactly one of --print-out and --occurrences"},
        {{"--db", db, "--invoice", "10001", "--detail", "--occurrences", "--print-out", "a.pdf"},
         "exactly one of --print-out and --occurrences"},
        {{"--db", db, "--invoice", "10001", "--detail", "--print-out", "a.txt"}, "does not end in .pdf or .json"},
        {{"--db", db, "--invoice", "10001", "--detail", "--print-out", "a.pdf", "--export", "a.xlsx"},
         "not --export or --tsv"},
        {{"--db", db, "--invoice", "10001", "--detail", "--occurrences", "--tsv"}, "not --export or --tsv"},
        {{"--db", db, "--invoice", "10001", "--occurrences"}, "need --detail"},
        {{"--db", db, "--invoice", "10001", "--print-out", "a.pdf"}, "need --detail"},
    };
    for (const Case& c : cases) {
        const CommandRun r = query(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: tavro-host query"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // Help that was asked for is no error: code 0, and the text goes to standard output.
    const CommandRun help = query({"--help"});
    EXPECT_EQ(help.rc, 0);
    for (const char* option : {"--db", "--company", "--from", "--to", "--customer", "--invoice", "--export", "--tsv",
                               "--detail", "--print-out", "--occurrences"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
}

TEST_F(QueryCommand, FailuresExitOneWithTheScreensWordingAndWriteNothing)
{
    QTemporaryDir work;
    // A host database whose search statement fails: a table it reads is gone.
    const QString broken = work.filePath(QStringLiteral("broken.db"));
    // The table is dropped from a copy; in the shared file it would be gone for the other tests
    // too.
    ASSERT_TRUE(QFile::copy(path(), broken));
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(broken.toUtf8().constData(), &handle), SQLITE_OK);
        // The file knows the table by its stored name, whereas the message expected below names it
        // as TAVRO_VEN.DEVOLUCAO_CLIENTE_NOTA, the way the host's SQL writes it.
        EXPECT_EQ(sqlite3_exec(handle, "DROP TABLE tavro_ven__devolucao_cliente_nota", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(handle);
    }
    // Without the invoices themselves the statement's types are not known
    // either: the missing table is the fault to name.
    const QString noInvoices = work.filePath(QStringLiteral("no-invoices.db"));
    ASSERT_TRUE(QFile::copy(path(), noInvoices));
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(noInvoices.toUtf8().constData(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "DROP TABLE tavro_mat__nota_saida", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
    }
    // A period wide enough for the demo invoices, given explicitly so that these cases do not hang
    // on the screen's default dates.
    const QString wide[] = {"--from", "01/01/2000", "--to", "31/12/2099"};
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
         "Tabela ou visão inexistente: TAVRO_VEN.DEVOLUCAO_CLIENTE_NOTA."},
        {QStringList{"--db", noInvoices, "--tsv"} + QStringList(std::begin(wide), std::end(wide)),
         "Tabela ou visão inexistente: TAVRO_MAT.NOTA_SAIDA."},
        {QStringList{"--db", path(), "--export", work.filePath("no/such/folder/a.xlsx")} +
             QStringList(std::begin(wide), std::end(wide)),
         "no/such/folder/a.xlsx"},
        {{"--db", path(), "--export", work.filePath("empty.xlsx"), "--from", "01/01/1990", "--to", "01/01/1990"},
         "nothing was exported"},
    };
    // The folder listing after the loop completes these checks: missing.db and empty.xlsx must not
    // have appeared. SQLite's plain open creates a file that is not there, so the first of them is
    // a real risk.
    for (const Case& c : cases) {
        const CommandRun r = query(c.args);
        EXPECT_EQ(r.rc, 1) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Nothing but the broken database was left in the folder.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"broken.db", "no-invoices.db"}));
}

TEST_F(QueryCommand, DetailPrintOutSavesTheInvoicesPrintOut)
{
    // The detail needs a number that the search lists exactly once; a number listed several times
    // is refused, as the detail failure test shows. The sequence is the key for reading the same
    // invoice directly.
    const auto [number, sequence] = listedOnce(QStringLiteral("1 = 1"));
    ASSERT_FALSE(number.isEmpty());
    const QStringList items =
        directRows(db::embeddedStatement(QStringLiteral("invoice_query/impressao_item_nota")),
                   {{QStringLiteral("sequencial_nota"), sequence}}, {QStringLiteral("NOME_PRODUTO")});
    // With no items expected, a print-out that lacks them would compare equal and prove nothing.
    ASSERT_FALSE(items.isEmpty());

    QTemporaryDir work;
    const QString json = work.filePath(QStringLiteral("nota.json"));
    CommandRun r = query({"--db", path(), "--invoice", number, "--detail", "--print-out", json});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("printed invoice %1 to %2").arg(number, json))) << r.out.toStdString();
    QFile dumpFile(json);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    // The dump is an array of objects with an "element" name and its "text". Anything that is not
    // a JSON array becomes an empty one, and the comparison with the items then fails.
    const QJsonArray dump = QJsonDocument::fromJson(dumpFile.readAll()).array();
    QStringList printed;
    for (const QJsonValue& item : dump)
        if (item[QStringLiteral("element")].toString() == QLatin1String("NOME_PRODUTO"))
            printed << item[QStringLiteral("text")].toString();
    // Compares order and repeats as well: a product on two lines of the invoice must be printed
    // twice.
    EXPECT_EQ(printed, items);

    const QString pdf = work.filePath(QStringLiteral("nota.pdf"));
    r = query({"--db", path(), "--invoice", number, "--detail", "--print-out", pdf});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    // A PDF is recognised by its opening signature, and the size check below rules out a file with
    // little more than that in it. The contents are checked through the JSON dump alone.
    EXPECT_TRUE(pdfFile.read(5).startsWith("%PDF-"));
    EXPECT_GT(pdfFile.size(), 1000);
    // The two files and nothing else (no temporary left behind).
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList({"nota.json", "nota.pdf"}));
}

TEST_F(QueryCommand, DetailOccurrencesPrintTheReportRows)
{
    // Switches the occurrence reports on in the shared database, and the setting stays for the
    // tests that run afterwards. The detail failure test clears the same column in a copy to get
    // the window without the button.
    exec(path(), "UPDATE tavro__config_tavro SET entrada_devolucao = 'BO'");
    // NS in this condition is the inner one of listedOnce(), so the invoice found has at least one
    // occurrence and its number is still unique among the fiscal-book invoices.
    const auto [number, sequence] = listedOnce(
        QStringLiteral("EXISTS (SELECT 1 FROM TAVRO_VEN.BOLETIM_OCORRENCIA B WHERE B.SEQUENCIAL_NOTA_SAIDA = "
                       "NS.SEQUENCIAL_NOTA_SAIDA)"));
    ASSERT_FALSE(number.isEmpty());
    const QStringList expected = directRows(db::embeddedStatement(QStringLiteral("invoice_query/boletim_ocorrencia")),
                                            {{QStringLiteral("SEQUENCIAL_NOTA_SAIDA"), sequence}},
                                            {QStringLiteral("DOCUMENTO"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                                             QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("DESCRICAO_HISTORICO"),
                                             QStringLiteral("OBSERVACAO")});
    ASSERT_FALSE(expected.isEmpty());

    const CommandRun r = query({"--db", path(), "--invoice", number, "--detail", "--occurrences"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Taking the caption line out leaves the data rows alone in lines for the loop below.
    EXPECT_EQ(lines.takeFirst().split(u'\t'),
              QStringList({"Documento", "Romaneio", "Tipo", "Histórico", "Descontos", "Acréscimos", "Observação"}));
    QStringList shownRows;
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        // Must stop the test, because the next line reads up to cells[6].
        ASSERT_EQ(cells.size(), 7) << line.toStdString();
        // Leaves out cells 4 and 5, Descontos and Acréscimos, so that the five others line up with
        // the columns read directly. Those two amounts are not compared. The rows are not sorted,
        // so their order counts.
        shownRows << QStringList({cells[0], cells[1], cells[2], cells[3], cells[6]}).join(u'\t');
    }
    EXPECT_EQ(shownRows, expected);
}

TEST_F(QueryCommand, DetailFailuresExitOneAndWriteNothing)
{
    QTemporaryDir work;
    // Occurrence reports switched off: the detail window has no button for them.
    const QString noReports = work.filePath(QStringLiteral("no-reports.db"));
    ASSERT_TRUE(QFile::copy(path(), noReports));
    exec(noReports, "UPDATE tavro__config_tavro SET entrada_devolucao = NULL");
    const QString once = listedOnce(QStringLiteral("1 = 1")).first;
    ASSERT_FALSE(once.isEmpty());
    // The opposite of listedOnce(): numbers borne by more than one fiscal-book invoice, for which
    // the program cannot tell whose detail is meant.
    const QStringList several = directRows(
        QStringLiteral("SELECT NS.NOTA_SAIDA FROM TAVRO_MAT.NOTA_SAIDA NS, TAVRO_VEN.CATEGORIA_PEDIDO CP WHERE "
                       "NS.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO AND CP.LIVRO_FISCAL = 1 "
                       "GROUP BY NS.NOTA_SAIDA HAVING COUNT(*) > 1"),
        {}, {QStringLiteral("NOTA_SAIDA")});
    ASSERT_FALSE(several.isEmpty());
    const QString file = work.filePath(QStringLiteral("nota.pdf"));
    struct Case {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--db", noReports, "--invoice", once, "--detail", "--occurrences"},
         QStringLiteral("has no occurrence button")},
        {{"--db", path(), "--invoice", "999999999", "--detail", "--print-out", file},
         QStringLiteral("invoice 999999999 is not listed")},
        {{"--db", path(), "--invoice", several.front(), "--detail", "--print-out", file},
         QStringLiteral("invoice %1 is listed").arg(several.front())},
        {{"--db", path(), "--invoice", once, "--detail", "--print-out", work.filePath("no/such/folder/a.pdf")},
         QStringLiteral("no/such/folder/a.pdf")},
    };
    // These arguments are well formed, so the program fails later, with code 1 and no usage text
    // asked for. The messages include the number or path concerned, to tell one refusal from
    // another.
    for (const Case& c : cases) {
        const CommandRun r = query(c.args);
        EXPECT_EQ(r.rc, 1) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // Folders are listed too, so neither nota.pdf nor a newly made "no" folder would go unnoticed.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"no-reports.db"});
}

}  // namespace
