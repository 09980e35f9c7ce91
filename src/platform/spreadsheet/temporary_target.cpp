/*
 * Reserves a temporary file in the target's own directory and swaps it in on commit. The
 * constructor creates the file empty and closes it, so a writer opens it again through path().
 * That writer must have flushed its output before commit() syncs and renames the file. Until a
 * commit succeeds, the destructor unlinks it.
 */
#include "platform/spreadsheet/temporary_target.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/spreadsheet/spreadsheet.h"

namespace tavro::spreadsheet::detail {

QString systemErrorText(int errnum)
{
    char buffer[256];
    // Relies on the GNU strerror_r, which returns the text and may leave buffer unused.
    return QString::fromLocal8Bit(::strerror_r(errnum, buffer, sizeof buffer));
}

TemporaryTarget::TemporaryTarget(const QString& target) : target_(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(target_);
    int fd = -1;
    int error = EEXIST;
    // Only a name already taken is retried, up to 100 times; another error ends the loop at once.
    for (int attempt = 0; fd < 0 && error == EEXIST && attempt < 100; ++attempt) {
        path_ = info.dir().filePath(QStringLiteral(".%1.%2.tmp")
                                        .arg(info.fileName())
                                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        throw SpreadsheetError(
            QStringLiteral("Cannot create a temporary file beside \"%1\": %2").arg(target_, systemErrorText(error)));
    ::close(fd);
}

TemporaryTarget::~TemporaryTarget()
{
    if (!committed_)
        ::unlink(QFile::encodeName(path_).constData());
}

void TemporaryTarget::commit()
{
    const QByteArray temp = QFile::encodeName(path_);
    const int fd = ::open(temp.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": %2").arg(target_, systemErrorText(error)));
    }
    ::close(fd);
    if (::rename(temp.constData(), QFile::encodeName(target_).constData()) != 0)
        throw SpreadsheetError(QStringLiteral("Cannot replace \"%1\": %2").arg(target_, systemErrorText(errno)));
    // Set last: after a failed rename the destructor still removes the temporary.
    committed_ = true;
}

}  // namespace tavro::spreadsheet::detail
