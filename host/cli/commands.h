#pragma once
// The subcommands of tavro-host. Each lives in a unit of its own and takes the
// arguments after its name; the streams are passed so tests can read them.
#include <QStringList>
#include <QTextStream>

namespace tavro::host::cli {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

// `sql --db PATH [--param NAME=VALUE]... STATEMENT`
int runSql(const QStringList& args, QTextStream& out, QTextStream& err);
// `demo-db --out PATH|postgresql://... [--invoices N] [--seed N]`
int runDemoDb(const QStringList& args, QTextStream& out, QTextStream& err);
// `schema [--dialect sqlite|postgresql]`
int runSchema(const QStringList& args, QTextStream& out, QTextStream& err);

// `soap-registry [--interface NAME] [--type NAMESPACE-PATH NAME]`
int runSoapRegistry(const QStringList& args, QTextStream& out, QTextStream& err);

// Finds the subcommand named by args[0] and runs it; prints the usage of all
// subcommands and returns 2 when there is none or it is unknown.
int dispatch(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tavro::host::cli
