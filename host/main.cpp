// tavro-host: the reference host. Subcommands run headless; see host/cli.
#include <QByteArray>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "host/app/host_app.h"
#include "host/cli/commands.h"

namespace {

// Qt warns on start-up when XDG_RUNTIME_DIR is unset (as under sudo, cron or
// CI) and then uses /tmp/runtime-USER itself; the same folder is given here
// so nothing is printed that a user cannot act on.
void provideRuntimeDir()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = "/tmp/runtime-" + QByteArray::number(uint(getuid()));
    mkdir(dir.constData(), 0700);
    struct stat info;
    if (lstat(dir.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 0777) == 0700)
        qputenv("XDG_RUNTIME_DIR", dir);
}

}  // namespace

int main(int argc, char** argv)
{
    provideRuntimeDir();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // No subcommand (only options such as --db): the reference host with its window.
    const bool hostApp = args.isEmpty() || args.front().startsWith(u'-');
    const int rc =
        hostApp ? tavro::host::app::runHostApp(argc, argv, args, out, err) : tavro::host::cli::dispatch(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
