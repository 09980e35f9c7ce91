#pragma once
// Files written whole or not at all.
//
// Every output the project writes goes to a temporary file in the target's
// folder and is renamed over the target only once complete and flushed, so a
// failed job leaves the previous file untouched and no temporary behind:
//  - writers that take a QIODevice write to an AtomicFile (a QSaveFile that
//    also notices a short write, which QSaveFile alone lets pass when the disk
//    fills up); `commitOrThrow` turns a failed write or commit into a FileError
//    naming the cause, and a file never committed is discarded;
//  - `writeFileAtomically` writes a whole byte array that way;
//  - C libraries that take a path (libxlsxwriter, libgsf, sqlite) write to
//    `TemporaryPath::path()`; `commit()` flushes it to disk and renames it over
//    the target; the destructor removes the temporary (and sqlite's -journal,
//    -wal and -shm files beside it) unless committed.
// Error messages name the file and the system's reason ("No space left on
// device"), never a bare "Unknown error".
//
// One rule for every writer (`replacedFile`): a symbolic link at the target
// is followed and the file it names is replaced, its temporary beside it, so
// the link stays; a FIFO, device, socket or folder is refused by name.
// A temporary left by a killed job (".NAME.XXXXXXXX.tmp" and SQLite's files
// beside it) is removed by the next TemporaryPath for the same target: each
// live one holds a lock on its temporary, so only a dead job's can be taken.
#include <stdexcept>
#include <string>

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tavro::files {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int errnum);

// The file a write to `path` replaces: `path` itself, or the file a chain of
// symbolic links at it ends in (which need not exist yet). Throws FileError
// when that is not a regular file.
QString replacedFile(const QString& path);

// A QSaveFile whose failed writes always reach commit().
class AtomicFile : public QSaveFile {
public:
    explicit AtomicFile(const QString& path);

    // Open for writing the file replacedFile() names; throws FileError naming
    // the file and the cause.
    void openOrThrow();
    // Renames the complete file over the target; throws FileError naming the
    // file and the cause of the first failed write or of the commit.
    void commitOrThrow();

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    QString shown_;  // the path as the caller gave it, for messages
    QString cause_;  // errno's text of the first failed write
};

// Writes `data` to `path` through QSaveFile; throws FileError on failure.
void writeFileAtomically(const QString& path, const QByteArray& data);

// A temporary name beside a target, for libraries that open the path themselves.
// The temporary file is created empty (exclusively, so two jobs never share one)
// and locked for the object's life; the library must close it before commit()
// or destruction.
class TemporaryPath {
public:
    explicit TemporaryPath(const QString& target);
    ~TemporaryPath();
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    const QString& path() const { return path_; }
    // The file replaced (a symbolic link's target), absolute.
    const QString& target() const { return target_; }
    bool committed() const { return committed_; }

    // Flushes the temporary to disk and renames it over the target. The library
    // must have closed the file before. Throws FileError naming the cause.
    void commit();

private:
    QString target_;
    QString path_;
    int lock_ = -1;  // an open descriptor of the temporary, flock()ed
    bool committed_ = false;
};

}  // namespace tavro::files
