#pragma once
// tavro-host without a subcommand: open the host database, leave the
// connection parameters for the plug-in, load it, hand it the session, show
// the main window (or, without a display, say so and only run the load, sync
// and exit path), then LibExit and unload.
//   tavro-host [--db PATH] [--plugin PATH] [--language N] [--company N]
#include <QStringList>
#include <QTextStream>

namespace tavro::host::app {

int runHostApp(int& argc, char** argv, const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tavro::host::app
