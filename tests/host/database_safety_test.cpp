// Demo databases are built whole or not at all, never over a file that is not
// ours, and the host refuses a database whose build did not finish. Runs the
// built tavro-host, as a user would.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <sqlite3.h>
#include <sys/mount.h>

#include "support/file_size_limit.h"

namespace tavro::host::testing {
namespace {

// Tests run in the build folder; commands run in a folder of their own.
const QString kHost = QDir::current().absoluteFilePath(QStringLiteral("bin/tavro-host"));

struct HostRun {
    int rc = -1;
    QString out, err;
};

// `childSetup` runs in the child before the host starts.
HostRun runHost(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const std::function<void()>& childSetup = {})
{
    QProcess p;
    QTemporaryDir work;
    p.setWorkingDirectory(work.path());
    p.setProcessEnvironment(env);
    if (childSetup)
        p.setChildProcessModifier(childSetup);
    p.start(kHost, args);
    HostRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("<did not finish>");
        return r;
    }
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    return r;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A demo database of 20 invoices, built once for the suite.
class DemoDatabaseSafety : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        const HostRun r = runHost({"demo-db", "--out", dir_->filePath("demo.db"), "--invoices", "20"});
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString demo() { return dir_->filePath("demo.db"); }
    static QTemporaryDir* dir_;
};

QTemporaryDir* DemoDatabaseSafety::dir_ = nullptr;

TEST_F(DemoDatabaseSafety, ATargetThatIsNotOursIsRefusedUnlessForced)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.db");
    writeFile(text, "a text file someone keeps here\n");
    writeFile(text + "-journal", "unrelated journal");
    writeFile(text + "-wal", "unrelated wal");

    const HostRun refused = runHost({"demo-db", "--out", text, "--invoices", "20"});
    EXPECT_EQ(refused.rc, 1);
    EXPECT_TRUE(refused.err.contains("refusing to replace")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
    EXPECT_EQ(readFile(text), "a text file someone keeps here\n");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"notes.db", "notes.db-journal", "notes.db-wal"}));

    const HostRun forced = runHost({"demo-db", "--out", text, "--invoices", "20", "--force"});
    EXPECT_EQ(forced.rc, 0) << forced.err.toStdString();
    EXPECT_TRUE(readFile(text).startsWith("SQLite format 3"));
    // Only the target changes: the files beside it belong to someone else.
    EXPECT_EQ(readFile(text + "-journal"), "unrelated journal");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"notes.db", "notes.db-journal", "notes.db-wal"}));
}

TEST_F(DemoDatabaseSafety, AForeignDatabaseHeldByAnotherProcessIsLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("other.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE t (x); INSERT INTO t VALUES (42); BEGIN EXCLUSIVE; INSERT INTO t VALUES (43);",
                 nullptr, nullptr, nullptr);
    const HostRun r = runHost({"demo-db", "--out", path, "--invoices", "20"});
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("refusing to replace")) << r.err.toStdString();
    const HostRun count = runHost({"sql", "--db", path, "SELECT COUNT(*) N FROM T"});
    // Not a host database any more than before: the host refuses it too.
    EXPECT_EQ(count.rc, 1);
    EXPECT_TRUE(count.err.contains("not a complete Tavro host database")) << count.err.toStdString();
}

TEST_F(DemoDatabaseSafety, ADemoDatabaseOfOursIsReplacedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("again.db");
    ASSERT_TRUE(QFile::copy(demo(), path));
    const HostRun r = runHost({"demo-db", "--out", path, "--invoices", "30"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    const HostRun count = runHost({"sql", "--db", path, "SELECT COUNT(*) N FROM TAVRO_MAT.NOTA_SAIDA"});
    EXPECT_EQ(count.rc, 0) << count.err.toStdString();
    EXPECT_EQ(count.out, "N\n30\n");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"again.db"});
}

// A writer that died in a transaction leaves a hot journal; one that works
// holds SQLite's locks. Either way the file is not replaced: a new file under
// that name would get the old journal played into it and not open.
TEST_F(DemoDatabaseSafety, ADatabaseInUseIsNotReplaced)
{
    QTemporaryDir dir;
    const QString hot = dir.filePath("hot.db");
    ASSERT_TRUE(QFile::copy(demo(), hot));
    QFile::setPermissions(hot, QFile::ReadOwner | QFile::WriteOwner);
    // Deletes every row with a cache too small to hold them, so pages reach
    // the file, and dies before the transaction ends.
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {"-c",
                  "import os, sqlite3, sys\n"
                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                  "c.execute('PRAGMA cache_size=1')\n"
                  "c.execute('BEGIN')\n"
                  "for (t,) in c.execute(\"SELECT name FROM sqlite_master WHERE type='table'\").fetchall():\n"
                  "    c.execute('DELETE FROM ' + t)\n"
                  "os._exit(0)\n",
                  hot});
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    ASSERT_TRUE(QFile::exists(hot + "-journal"));

    const QString locked = dir.filePath("locked.db");
    ASSERT_TRUE(QFile::copy(demo(), locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(locked.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    for (const QString& path : {hot, locked}) {
        SCOPED_TRACE(path.toStdString());
        const HostRun r = runHost({"demo-db", "--out", path, "--invoices", "30"});
        EXPECT_EQ(r.rc, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("em uso por outro processo")) << r.err.toStdString();
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Both still open as the database they were, the journal rolled back.
    for (const QString& path : {hot, locked}) {
        SCOPED_TRACE(path.toStdString());
        const HostRun count = runHost({"sql", "--db", path, "SELECT COUNT(*) N FROM TAVRO_MAT.NOTA_SAIDA"});
        EXPECT_EQ(count.rc, 0) << count.err.toStdString();
        EXPECT_EQ(count.out, "N\n20\n");
    }
}

TEST_F(DemoDatabaseSafety, AKilledBuildLeavesThePreviousDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.db");
    ASSERT_TRUE(QFile::copy(demo(), path));
    const QByteArray before = readFile(path);
    QProcess build;
    build.start(kHost, {"demo-db", "--out", path, "--invoices", "1000000"});
    ASSERT_TRUE(build.waitForStarted());
    // Long enough to be writing rows, far too short to finish.
    QThread::msleep(1500);
    build.kill();
    build.waitForFinished();
    EXPECT_EQ(readFile(path), before);
    const HostRun count = runHost({"sql", "--db", path, "SELECT COUNT(*) N FROM TAVRO_MAT.NOTA_SAIDA"});
    EXPECT_EQ(count.out, "N\n20\n") << count.err.toStdString();
    // The killed build's temporary and journal go with the next build.
    const HostRun again = runHost({"demo-db", "--out", path, "--invoices", "20"});
    EXPECT_EQ(again.rc, 0) << again.err.toStdString();
    EXPECT_EQ(filesIn(dir.path()), QStringList{"kept.db"});
}

TEST_F(DemoDatabaseSafety, EveryEntryPointRefusesAnUnfinishedDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.db");
    ASSERT_TRUE(QFile::copy(demo(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // What a build cut short before its last step looks like: rows, no mark.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA application_id = 0", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.remove("DISPLAY");
    headless.remove("WAYLAND_DISPLAY");
    headless.remove("QT_QPA_PLATFORM");
    const QList<QStringList> commands = {
        {"sql", "--db", path, "SELECT COUNT(*) FROM TAVRO_MAT.NOTA_SAIDA"},
        {"print", "--db", path, "--layout", "borquel", "--invoices", "10001", "--out", dir.filePath("o.txt")},
        {"--db", path},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const HostRun r = runHost(args, headless);
        EXPECT_EQ(r.rc, 1);
        EXPECT_TRUE(r.err.contains(path + " is not a complete Tavro host database")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("o.txt")));
}

// A small file system of its own, full after a few hundred kilobytes. Needs
// the right to mount (root, as the test machines run); skipped otherwise.
class SmallDisk {
public:
    explicit SmallDisk(const char* size)
    {
        const QByteArray options = QByteArray("size=") + size;
        mounted_ = mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount(QFile::encodeName(dir_.path()).constData());
    }
    bool mounted() const { return mounted_; }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

TEST_F(DemoDatabaseSafety, AFullDiskIsNamedAsTheCause)
{
    SmallDisk disk("256k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small file system here";

    const HostRun demoDb = runHost({"demo-db", "--out", disk.filePath("demo.db"), "--invoices", "300"});
    EXPECT_EQ(demoDb.rc, 1);
    EXPECT_TRUE(demoDb.err.contains("disk is full") || demoDb.err.contains("No space left on device"))
        << demoDb.err.toStdString();
    EXPECT_FALSE(demoDb.err.contains("no transaction is active")) << demoDb.err.toStdString();
    EXPECT_EQ(filesIn(disk.path()), QStringList{});

    // A previous output stays when the new one does not fit.
    for (const char* name : {"out.pdf", "out.txt"}) {
        SCOPED_TRACE(name);
        const QString out = disk.filePath(QLatin1String(name));
        writeFile(out, "previous output");
        writeFile(disk.filePath("filler"), QByteArray(256 * 1024, 'x'));  // fills what is left
        const HostRun print =
            runHost({"print", "--db", demo(), "--layout", "borquel", "--invoices", "10001,10002", "--out", out});
        EXPECT_EQ(print.rc, 1);
        EXPECT_TRUE(print.err.contains("No space left on device")) << print.err.toStdString();
        EXPECT_FALSE(print.err.contains("Unknown error")) << print.err.toStdString();
        EXPECT_EQ(readFile(out), "previous output");
        QFile::remove(disk.filePath("filler"));
        QFile::remove(out);
        EXPECT_EQ(filesIn(disk.path()), QStringList{});
    }
}

// The same without a file system of its own: the host runs under a file size
// limit, so its writes fail part-way as they do on a full disk.
TEST_F(DemoDatabaseSafety, AWriteErrorIsNamedAsTheCause)
{
    QTemporaryDir out;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto limitTo = [](rlim_t bytes) { return [bytes] { test::limitFileSizeInChild(bytes); }; };
    const HostRun demoDb =
        runHost({"demo-db", "--out", out.filePath("demo.db"), "--invoices", "300"}, env, limitTo(256 * 1024));
    EXPECT_EQ(demoDb.rc, 1);
    EXPECT_TRUE(demoDb.err.contains("File too large") || demoDb.err.contains("disk is full"))
        << demoDb.err.toStdString();
    EXPECT_FALSE(demoDb.err.contains("no transaction is active")) << demoDb.err.toStdString();
    EXPECT_EQ(filesIn(out.path()), QStringList{});

    // A previous output stays when the new one does not fit.
    for (const char* name : {"out.pdf", "out.txt"}) {
        SCOPED_TRACE(name);
        const QString path = out.filePath(QLatin1String(name));
        writeFile(path, "previous output");
        const HostRun print =
            runHost({"print", "--db", demo(), "--layout", "borquel", "--invoices", "10001,10002", "--out", path}, env,
                    limitTo(1024));
        EXPECT_EQ(print.rc, 1);
        EXPECT_TRUE(print.err.contains("File too large")) << print.err.toStdString();
        EXPECT_EQ(readFile(path), "previous output");
        EXPECT_EQ(filesIn(out.path()), QStringList{QLatin1String(name)});
        QFile::remove(path);
    }
}

TEST_F(DemoDatabaseSafety, PreviewWithoutADisplayIsRefusedNotHung)
{
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove("DISPLAY");
    noDisplay.remove("WAYLAND_DISPLAY");
    noDisplay.remove("QT_QPA_PLATFORM");
    QProcessEnvironment offscreen = noDisplay;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& env : {noDisplay, offscreen}) {
        const HostRun r =
            runHost({"print", "--db", demo(), "--layout", "borquel", "--invoices", "10001", "--preview"}, env);
        EXPECT_EQ(r.rc, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--preview needs a display")) << r.err.toStdString();
    }
}

TEST_F(DemoDatabaseSafety, NoQtStartUpWarningWithoutARuntimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("XDG_RUNTIME_DIR");
    env.remove("QT_QPA_PLATFORM");
    const HostRun r = runHost(
        {"print", "--db", demo(), "--layout", "borquel", "--invoices", "10001", "--out", dir_->filePath("warning.pdf")},
        env);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString()) << r.err.toStdString();
}

TEST_F(DemoDatabaseSafety, MainModeHelpListsTheCommands)
{
    const HostRun r = runHost({"--help"});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: tavro-host [options]")) << r.out.toStdString();
    for (const char* command : {"sql", "demo-db", "schema", "print"})
        EXPECT_TRUE(r.out.contains(QStringLiteral("  %1 ").arg(command))) << command;
    EXPECT_EQ(runHost({"--version"}).rc, 0);
    EXPECT_EQ(runHost({"--db"}).rc, 2);
}

TEST_F(DemoDatabaseSafety, NoFailingCommandShowsAPassword)
{
    // Every password starts with Zq; no piece of one may reach any output.
    const QStringList connections = {
        "postgresql://tavro:Zq1pw@127.0.0.1:1/tavro",
        "postgresql://tavro:Zq/2@pw@127.0.0.1:1/tavro",
        "postgres://tavro:Zq@3:x/ypw@127.0.0.1:1/tavro?sslmode=disable",
        "postgresql://127.0.0.1:1/tavro?user=tavro&password=Zq4pw",
        "postgresql:/tavro:Zq5pw@127.0.0.1:1/tavro",
        "postgresql:tavro:Zq6pw@127.0.0.1:1/tavro",
        "host=127.0.0.1 port=1 user=tavro password=Zq7pw dbname=tavro",
        "tavro:Zq8pw@127.0.0.1:1/tavro",
    };
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    headless.remove("DISPLAY");
    headless.remove("WAYLAND_DISPLAY");
    headless.insert("PGCONNECT_TIMEOUT", "2");
    QList<QStringList> runs;
    for (const QString& db : connections) {
        runs.append({"sql", "--db", db, "SELECT 1 FROM DUAL"});
        // Without a scheme the text names a file, which demo-db would create.
        if (db.startsWith(QLatin1String("postgres")))
            runs.append({"demo-db", "--db", db, "--invoices", "1"});
        runs.append({"print", "--db", db, "--layout", "borquel", "--invoices", "1", "--out", dir_->filePath("s.txt")});
        runs.append({"--db", db});
    }
    // A role password written into the statement, on SQLite.
    runs.append({"sql", "--db", demo(), "SET ROLE TAVRO_USER IDENTIFIED BY Zq9pw"});
    runs.append({"sql", "--db", demo(), "SET ROLE TAVRO_USER IDENTIFIED BY \"Zq9pw\""});
    runs.append({"sql", "--db", demo(), "SET ROLE TAVRO_USER IDENTIFIED BY 'Zq9pw'"});
    runs.append({"sql", "--db", demo(), "SET ROLE NO_SUCH_ROLE IDENTIFIED BY Zq9pw"});
    for (const QStringList& args : runs) {
        const HostRun r = runHost(args, headless);
        SCOPED_TRACE(args.join(u' ').toStdString());
        EXPECT_NE(r.rc, 0);
        const QString all = r.out + r.err;
        for (const char* piece : {"Zq", "pw@", "ypw"})
            EXPECT_FALSE(all.contains(QLatin1String(piece))) << all.toStdString();
        EXPECT_FALSE(all.isEmpty());
    }
}

}  // namespace
}  // namespace tavro::host::testing
