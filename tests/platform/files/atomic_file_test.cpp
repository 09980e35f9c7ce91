/*
 * Checks that replacing a file either puts the complete new contents in place or leaves the old
 * file as it was, with no temporary left over. writeFileAtomically, AtomicFile and TemporaryPath
 * are tested separately, and then together through a table of writers for links and special files.
 * Each test works in its own folder and compares both the contents of the target and the list of
 * names around it. Writing goes to a temporary beside the target, and commit renames it into
 * place; an object destroyed without a commit removes its temporary.
 */
#include "platform/files/atomic_file.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/file_size_limit.h"

using tavro::files::FileError;
using tavro::files::TemporaryPath;
using tavro::test::FileSizeLimit;

namespace {

// The marker keeps a missing file apart from an empty one in the comparisons.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// A failed assertion here returns only from this helper; the calling test is marked as failed but
// runs on. The file is flushed and closed on return.
void writePlain(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QStringList entries(const QTemporaryDir& dir)
{
    // Hidden files are included because the temporaries' names start with a dot; without that flag
    // a leftover would go unseen.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, WriteReplacesTheTargetAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    writePlain(target, "old contents");
    tavro::files::writeFileAtomically(target, "new");
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});
}

TEST(AtomicFile, FailedWriteKeepsThePreviousFileAndNamesTheCause)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    writePlain(target, "previous good output");
    QString message;
    {
        // The limit applies only inside this block, so the checks after it run without it. The
        // 65536 bytes written below are far over the 4096 allowed.
        FileSizeLimit limit(4096);
        try {
            tavro::files::writeFileAtomically(target, QByteArray(64 * 1024, 'x'));
        } catch (const FileError& e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains("out.txt")) << message.toStdString();
    EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
    EXPECT_EQ(readAll(target), "previous good output");
    EXPECT_EQ(entries(dir), QStringList{"out.txt"});
}

TEST(AtomicFile, StreamedWritesCutShortFailTheCommit)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.prn");
    writePlain(target, "previous");
    QString message;
    {
        FileSizeLimit limit(4096);
        tavro::files::AtomicFile file(target);
        file.openOrThrow();
        // The last piece crosses the limit: only its head fits.
        for (int piece = 0; piece < 5; ++piece)
            file.write(QByteArray(1000, 'x'));
        try {
            // Four pieces make 4000 bytes, so only 96 of the fifth fit. The results of write() are
            // not looked at, so commitOrThrow must remember the earlier failure and refuse to
            // replace the target.
            file.commitOrThrow();
        } catch (const FileError& e) {
            message = e.message();
        }
    }
    EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
    EXPECT_EQ(readAll(target), "previous");
    EXPECT_EQ(entries(dir), QStringList{"out.prn"});
}

TEST(AtomicFile, FileLeftUncommittedChangesNothing)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.json");
    writePlain(target, "{}");
    {
        tavro::files::AtomicFile file(target);
        file.openOrThrow();
        // The object is destroyed without a commit, so this unfinished text must disappear with
        // its temporary.
        file.write("{\"partial\":");
    }
    EXPECT_EQ(readAll(target), "{}");
    EXPECT_EQ(entries(dir), QStringList{"out.json"});
}

TEST(TemporaryPath, CommitRenamesOverTheTargetKeepingItsPermissions)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("book.xlsx");
    writePlain(target, "old");
    // The mode is set explicitly so that the check below doesn't depend on the process's umask.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        TemporaryPath temporary(target);
        EXPECT_NE(temporary.path(), target);
        // A rename is atomic only within one file system, so the temporary has to be in the
        // target's folder.
        EXPECT_EQ(QFileInfo(temporary.path()).absolutePath(), QFileInfo(target).absolutePath());
        writePlain(temporary.path(), "complete");
        EXPECT_EQ(readAll(target), "old");
        temporary.commit();
        // The object is destroyed just after this; once committed, its cleanup must not remove the
        // new target.
        EXPECT_TRUE(temporary.committed());
    }
    EXPECT_EQ(readAll(target), "complete");
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    // The mask removes the file type bits and leaves the permissions to compare.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir), QStringList{"book.xlsx"});
}

TEST(TemporaryPath, AbandonedTemporaryIsRemovedWithTheDatabaseSideFiles)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("demo.db");
    writePlain(target, "previous database");
    // This journal is named after the target, not the temporary, so the cleanup must leave it
    // alone.
    writePlain(dir.filePath("demo.db-journal"), "someone else's journal");
    {
        TemporaryPath temporary(target);
        writePlain(temporary.path(), "half");
        // SQLite names its side files by adding to the database's name, so a database built at the
        // temporary path leaves these next to it if the job stops.
        writePlain(temporary.path() + "-journal", "j");
        writePlain(temporary.path() + "-wal", "w");
    }
    EXPECT_EQ(readAll(target), "previous database");
    EXPECT_EQ(entries(dir), (QStringList{"demo.db", "demo.db-journal"}));
}

TEST(TemporaryPath, TwoJobsGetTwoTemporaries)
{
    QTemporaryDir dir;
    TemporaryPath first(dir.filePath("a.pdf"));
    // Both objects are alive at once, so the second can't be given a name that the first has
    // released.
    TemporaryPath second(dir.filePath("a.pdf"));
    EXPECT_NE(first.path(), second.path());
}

TEST(TemporaryPath, MissingFolderIsNamedAsTheCause)
{
    QTemporaryDir dir;
    try {
        // The constructor must throw by itself, before anything is written, and name both the
        // system's reason and the file.
        TemporaryPath temporary(dir.filePath("no/such/folder/out.xls"));
        FAIL() << "a temporary was created in a missing folder";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains("No such file or directory")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("out.xls")) << e.message().toStdString();
    }
}

// The three ways a writer replaces a file, each given the path to write.
struct Writer {
    const char* name;
    std::function<void(const QString&, const QByteArray&)> write;
};

// Each entry runs the full sequence up to the commit, so the tests below can treat all three alike
// and expect a FileError on refusal.
const Writer kWriters[] = {
    {"writeFileAtomically",
     [](const QString& path, const QByteArray& data) { tavro::files::writeFileAtomically(path, data); }},
    {"AtomicFile",
     [](const QString& path, const QByteArray& data) {
         tavro::files::AtomicFile file(path);
         file.openOrThrow();
         file.write(data);
         file.commitOrThrow();
     }},
    {"TemporaryPath",
     [](const QString& path, const QByteArray& data) {
         TemporaryPath temporary(path);
         writePlain(temporary.path(), data);
         temporary.commit();
     }},
};

TEST(EveryWriter, FollowsASymbolicLinkAndKeepsIt)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        // Links and files are in separate folders, so a temporary made beside the link instead of
        // the real file would show in the wrong list.
        QTemporaryDir links, files;
        const QString target = files.filePath("book.xlsx");
        writePlain(target, "old");
        const QString link = links.filePath("book.xlsx");
        const QString chained = links.filePath("latest.xlsx");
        // The link's text is relative and counts from the folder of the link, not from the working
        // directory.
        ASSERT_EQ(symlink(QFile::encodeName(QDir(links.path()).relativeFilePath(target)).constData(),
                          QFile::encodeName(link).constData()),
                  0);
        // This makes a chain of two links: latest.xlsx leads to book.xlsx, which leads to the real
        // file. Following just one step would replace the middle link.
        ASSERT_EQ(symlink("book.xlsx", QFile::encodeName(chained).constData()), 0);
        writer.write(chained, "new");
        EXPECT_EQ(readAll(target), "new");
        // A rename onto the name given would turn the link into an ordinary file, even though
        // reading it would show the right contents.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_TRUE(QFileInfo(chained).isSymLink());
        // The temporary stood beside the file replaced, and is gone.
        EXPECT_EQ(entries(files), QStringList{"book.xlsx"});
        EXPECT_EQ(entries(links), (QStringList{"book.xlsx", "latest.xlsx"}));

        // A link to a file not there yet makes it.
        const QString dangling = links.filePath("next.xlsx");
        ASSERT_EQ(symlink(QFile::encodeName(files.filePath("next.xlsx")).constData(),
                          QFile::encodeName(dangling).constData()),
                  0);
        writer.write(dangling, "first");
        EXPECT_EQ(readAll(files.filePath("next.xlsx")), "first");
        EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    }
}

TEST(EveryWriter, RefusesAFifoOrADeviceByName)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("out.pdf");
    // Opening a FIFO for writing normally blocks until something reads it, so a writer has to find
    // out the kind first or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFifo = dir.filePath("link.pdf");
    ASSERT_EQ(symlink("out.pdf", QFile::encodeName(toFifo).constData()), 0);
    struct Case {
        QString path;
        const char* kind;
    };
    std::vector<Case> cases = {{fifo, "a FIFO"}, {toFifo, "a FIFO"}, {dir.path(), "a folder"}};
    // A device node of its own (the null device's numbers), never a real one:
    // a writer that failed this test would replace it. Needs the right to
    // make one (root, as the test machines run).
    const QString device = dir.filePath("null.txt");
    // Without the right to make a device node the call fails and that case is left out; the other
    // three still run.
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        cases.push_back({device, "a character device"});
    for (const Writer& writer : kWriters)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + " " + c.path.toStdString());
            try {
                writer.write(c.path, "x");
                ADD_FAILURE() << "wrote";
            } catch (const FileError& e) {
                // For the link this is the name the caller gave, link.pdf, and not the FIFO it
                // leads to.
                EXPECT_TRUE(e.message().contains(c.path)) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QLatin1String(c.kind))) << e.message().toStdString();
            }
        }
    struct stat status;
    // lstat looks at the entry itself. A writer that renamed over the FIFO would have left a
    // regular file under this name.
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    // The System flag is needed to list FIFOs and device nodes. More than three cases means that
    // the device was made, so null.txt is expected too.
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (cases.size() > 3 ? QStringList{"link.pdf", "null.txt", "out.pdf"} : QStringList{"link.pdf", "out.pdf"}));
}

// A job killed while writing leaves its temporary; the next job for the same
// target removes it, and nothing that a live job holds or that is not ours.
TEST(TemporaryPath, TheNextJobRemovesTheTemporariesOfDeadOnes)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("demo.db");
    writePlain(target, "previous");
    // Stays alive to the end of the test and plays the job still running, whose temporary and
    // journal must survive.
    const TemporaryPath live(target);
    writePlain(live.path() + "-journal", "live journal");
    // These follow the pattern of dot, target name, eight hexadecimal digits and ".tmp", with or
    // without a database suffix. Each foreign name breaks it in one place: "notours" is not such a
    // number, the next has no leading dot, another has an extra ending and the last belongs to a
    // different target.
    const QStringList dead = {".demo.db.0badf00d.tmp", ".demo.db.0badf00d.tmp-journal", ".demo.db.1234abcd.tmp-wal"};
    const QStringList foreign = {".demo.db.notours.tmp", "demo.db.0badf00d.tmp", ".demo.db.0badf00d.tmp.bak",
                                 ".other.db.0badf00d.tmp"};
    for (const QString& name : dead + foreign)
        writePlain(dir.filePath(name), "left");
    {
        // The cleanup happens in the constructor, as the checks run while this object is still
        // alive and uncommitted.
        TemporaryPath next(target);
        EXPECT_TRUE(QFile::exists(next.path()));
        for (const QString& name : dead)
            EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
        for (const QString& name : foreign)
            EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFile::exists(live.path()));
        EXPECT_EQ(readAll(live.path() + "-journal"), "live journal");
    }
    EXPECT_EQ(readAll(target), "previous");
}

}  // namespace
