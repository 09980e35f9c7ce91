#include "platform/files/atomic_file.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/file_size_limit.h"

using tavro::files::FileError;
using tavro::files::TemporaryPath;
using tavro::test::FileSizeLimit;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void writePlain(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QStringList entries(const QTemporaryDir& dir)
{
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
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        TemporaryPath temporary(target);
        EXPECT_NE(temporary.path(), target);
        EXPECT_EQ(QFileInfo(temporary.path()).absolutePath(), QFileInfo(target).absolutePath());
        writePlain(temporary.path(), "complete");
        EXPECT_EQ(readAll(target), "old");
        temporary.commit();
        EXPECT_TRUE(temporary.committed());
    }
    EXPECT_EQ(readAll(target), "complete");
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir), QStringList{"book.xlsx"});
}

TEST(TemporaryPath, AbandonedTemporaryIsRemovedWithTheDatabaseSideFiles)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("demo.db");
    writePlain(target, "previous database");
    writePlain(dir.filePath("demo.db-journal"), "someone else's journal");
    {
        TemporaryPath temporary(target);
        writePlain(temporary.path(), "half");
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
    TemporaryPath second(dir.filePath("a.pdf"));
    EXPECT_NE(first.path(), second.path());
}

TEST(TemporaryPath, MissingFolderIsNamedAsTheCause)
{
    QTemporaryDir dir;
    try {
        TemporaryPath temporary(dir.filePath("no/such/folder/out.xls"));
        FAIL() << "a temporary was created in a missing folder";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.message().contains("No such file or directory")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("out.xls")) << e.message().toStdString();
    }
}

}  // namespace
