// tavro-host: the reference host. Subcommands run headless; see host/cli.
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "host/cli/commands.h"

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = tavro::host::cli::dispatch(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
