#pragma once
// Runs a tavro-host command in process and keeps what it printed.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "host/cli/commands.h"

namespace tavro::host::testing {

struct CliRun {
    int rc;
    QString out, err;
};

inline CliRun run(const QStringList& args)
{
    CliRun r;
    QTextStream out(&r.out), err(&r.err);
    r.rc = cli::dispatch(args, out, err);
    out.flush();
    err.flush();
    return r;
}

}  // namespace tavro::host::testing
