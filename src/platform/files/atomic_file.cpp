#include "platform/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tavro::files {

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// Flushes a file (or a folder's entry list) to disk; returns errno or 0.
int syncPath(const QString& path, int flags)
{
    const int fd = ::open(nativePath(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int result = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        result = errno;
    ::close(fd);
    return result;
}

void removeQuietly(const QString& path)
{
    ::unlink(nativePath(path).constData());
}

const char* const kSqliteSuffixes[] = {"-journal", "-wal", "-shm"};

void removeWithSqliteFiles(const QString& path)
{
    removeQuietly(path);
    for (const char* suffix : kSqliteSuffixes)
        removeQuietly(path + QLatin1String(suffix));
}

QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("not a regular file");
}

// ".NAME." + 8 hex digits + ".tmp": the temporaries TemporaryPath makes for NAME.
bool isTemporaryOf(const QString& entry, const QString& prefix)
{
    if (!entry.startsWith(prefix) || entry.size() != prefix.size() + 12 || !entry.endsWith(QLatin1String(".tmp")))
        return false;
    for (qsizetype i = prefix.size(); i < prefix.size() + 8; ++i)
        if (!isxdigit(entry[i].toLatin1()))
            return false;
    return true;
}

// Temporaries of the target that no live job holds: a job killed while
// writing leaves its temporary (and SQLite's journal beside it) behind.
void removeStaleTemporaries(const QFileInfo& target)
{
    const QString prefix = u'.' + target.fileName() + u'.';
    const QDir dir = target.dir();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        QString main = entry;
        for (const char* suffix : kSqliteSuffixes)
            if (entry.endsWith(QLatin1String(suffix)))
                main.chop(qsizetype(strlen(suffix)));
        if (!isTemporaryOf(main, prefix))
            continue;
        const QString path = dir.filePath(main);
        const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // SQLite's files of a temporary that is gone already.
            if (errno == ENOENT)
                removeQuietly(dir.filePath(entry));
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWithSqliteFiles(path);
        ::close(fd);
    }
}

}  // namespace

QString replacedFile(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        struct stat status;
        if (::lstat(nativePath(current).constData(), &status) != 0) {
            if (errno == ENOENT)
                return current;  // a new file, where the last link points
            throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, systemErrorText(errno)));
        }
        if (S_ISREG(status.st_mode))
            return current;
        if (!S_ISLNK(status.st_mode))
            throw FileError(
                QStringLiteral("Cannot write \"%1\": it is %2, not a file").arg(path, kindOf(status.st_mode)));
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(nativePath(current).constData(), link.data(), size_t(link.size()));
        if (length < 0)
            throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, systemErrorText(errno)));
        link.truncate(length);
        current = QDir::cleanPath(QFileInfo(current).dir().absoluteFilePath(QFile::decodeName(link)));
    }
    throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(path, systemErrorText(ELOOP)));
}

QString systemErrorText(int errnum)
{
    char buffer[256];
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(errnum, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

AtomicFile::AtomicFile(const QString& path) : QSaveFile(path), shown_(path) {}

void AtomicFile::openOrThrow()
{
    setFileName(replacedFile(shown_));
    // Unbuffered: every write passes writeData(), where a short one is caught
    // (a flush of QIODevice's buffer at commit would bypass it).
    if (!open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw files::FileError(QStringLiteral("Cannot write \"%1\": %2").arg(shown_, errorString()));
}

void AtomicFile::commitOrThrow()
{
    // QSaveFile remembers a failed write and then refuses to commit; its
    // errorString() may have lost errno by then, so the cause kept here wins.
    if (!commit())
        throw files::FileError(
            QStringLiteral("Cannot write \"%1\": %2").arg(shown_, cause_.isEmpty() ? errorString() : cause_));
}

qint64 AtomicFile::writeData(const char* data, qint64 len)
{
    // A write the disk cut short returns the part written and no error; the
    // next write of the rest fails with the cause (ENOSPC, EFBIG), which
    // QSaveFile then keeps.
    qint64 written = 0;
    while (written < len) {
        errno = 0;
        const qint64 result = QSaveFile::writeData(data + written, len - written);
        if (result <= 0) {
            if (result < 0 && cause_.isEmpty() && errno != 0)
                cause_ = systemErrorText(errno);
            return result < 0 ? -1 : written;
        }
        written += result;
    }
    return written;
}

void writeFileAtomically(const QString& path, const QByteArray& data)
{
    AtomicFile file(path);
    file.openOrThrow();
    file.write(data);
    file.commitOrThrow();
}

TemporaryPath::TemporaryPath(const QString& target) : target_(replacedFile(target))
{
    const QFileInfo info(target_);
    removeStaleTemporaries(info);
    // Made under a name no clean-up looks at, locked, and only then given its
    // temporary name (link fails rather than replace): a temporary is never
    // seen unlocked while its job lives. Created with the umask's
    // permissions, as the target would be, or with the target's own when it
    // exists (mkstemp would make it private).
    int error = EEXIST;
    for (int attempt = 0; lock_ < 0 && error == EEXIST && attempt < 100; ++attempt) {
        const QString hex = QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        path_ = info.dir().filePath(QStringLiteral(".%1.%2.tmp").arg(info.fileName(), hex));
        const QString unnamed = info.dir().filePath(QStringLiteral(".%1.%2.new").arg(info.fileName(), hex));
        const int fd = ::open(nativePath(unnamed).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            continue;
        }
        ::flock(fd, LOCK_EX);
        error = ::link(nativePath(unnamed).constData(), nativePath(path_).constData()) == 0 ? 0 : errno;
        removeQuietly(unnamed);
        if (error == 0)
            lock_ = fd;
        else
            ::close(fd);
    }
    if (lock_ < 0)
        throw FileError(
            QStringLiteral("Cannot create a temporary file beside \"%1\": %2").arg(target, systemErrorText(error)));
    struct stat existing;
    if (::stat(nativePath(target_).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(lock_, existing.st_mode & 07777);
}

TemporaryPath::~TemporaryPath()
{
    if (!committed_)
        removeWithSqliteFiles(path_);
    // Closing drops this process's POSIX locks on the file too: the library
    // has closed it by now.
    if (lock_ >= 0)
        ::close(lock_);
}

void TemporaryPath::commit()
{
    if (committed_)
        return;
    if (const int error = syncPath(path_, O_RDONLY))
        throw FileError(QStringLiteral("Cannot write \"%1\": %2").arg(target_, systemErrorText(error)));
    if (::rename(nativePath(path_).constData(), nativePath(target_).constData()) != 0)
        throw FileError(QStringLiteral("Cannot replace \"%1\": %2").arg(target_, systemErrorText(errno)));
    committed_ = true;
    ::close(lock_);
    lock_ = -1;
    // The rename itself reaches the disk with the folder.
    syncPath(QFileInfo(target_).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace tavro::files
