#include "platform/files/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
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

}  // namespace

QString systemErrorText(int errnum)
{
    char buffer[256];
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(errnum, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

AtomicFile::AtomicFile(const QString& path) : QSaveFile(path) {}

void AtomicFile::openOrThrow()
{
    // Unbuffered: every write passes writeData(), where a short one is caught
    // (a flush of QIODevice's buffer at commit would bypass it).
    if (!open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw files::FileError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName(), errorString()));
}

void AtomicFile::commitOrThrow()
{
    // QSaveFile remembers a failed write and then refuses to commit; its
    // errorString() may have lost errno by then, so the cause kept here wins.
    if (!commit())
        throw files::FileError(
            QStringLiteral("Cannot write \"%1\": %2").arg(fileName(), cause_.isEmpty() ? errorString() : cause_));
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

TemporaryPath::TemporaryPath(const QString& target) : target_(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(target_);
    // Created with the umask's permissions, as the target would be, or with the
    // target's own when it exists (mkstemp would make it private).
    int fd = -1;
    int error = EEXIST;
    for (int attempt = 0; fd < 0 && error == EEXIST && attempt < 100; ++attempt) {
        path_ = info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                        .arg(info.fileName())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(nativePath(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        throw FileError(
            QStringLiteral("Cannot create a temporary file beside \"%1\": %2").arg(target_, systemErrorText(error)));
    struct stat existing;
    if (::stat(nativePath(target_).constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
    ::close(fd);
}

TemporaryPath::~TemporaryPath()
{
    if (committed_)
        return;
    removeQuietly(path_);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        removeQuietly(path_ + QLatin1String(suffix));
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
    // The rename itself reaches the disk with the folder.
    syncPath(QFileInfo(target_).absolutePath(), O_RDONLY | O_DIRECTORY);
}

}  // namespace tavro::files
