// tavro-host: the reference host. Subcommands run headless; see host/cli.
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "host/app/host_app.h"
#include "host/cli/commands.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // No subcommand (or only --db and friends): the reference host with its window.
    const bool hostApp = args.isEmpty() || args.front().startsWith(QLatin1String("--"));
    const int rc =
        hostApp ? tavro::host::app::runHostApp(argc, argv, args, out, err) : tavro::host::cli::dispatch(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
