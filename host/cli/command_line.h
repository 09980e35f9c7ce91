#pragma once
// The command line of tavro-host and each of its subcommands.
//
// A subcommand is one unit, host/cli/NAME_command.cpp, that defines a
// `const Command kNameCommand` (its name, one line of summary, the synopsis of
// its positional arguments, a function declaring its options on a
// CommandLine and a function running it) and is named once in the table of
// dispatch.cpp. Declaring options through CommandLine gives every subcommand
// the same conventions: -h/--help prints the usage to standard output and
// exits 0, --version prints the version, an unknown, repeated or empty option
// is refused naming it, and the exit codes are 0 success, 1 failure, 2 usage.
#include <memory>
#include <optional>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

class QApplication;

namespace tavro::host::cli {

inline constexpr const char* kVersion = TAVRO_VERSION;  // the project's, set by the build

class CommandLine {
public:
    // `command` is empty for the main mode.
    CommandLine(QString command, QString summary, QTextStream& out, QTextStream& err);

    // An option with a value; given at most once unless repeatable.
    void addOption(const QStringList& names, const QString& description, const QString& valueName,
                   bool repeatable = false, const QString& defaultValue = QString());
    void addFlag(const QStringList& names, const QString& description);
    // An option whose value may be left out: given without one (last, or
    // before another option) it is set with the empty value.
    void addOptionalValueOption(const QStringList& names, const QString& description, const QString& valueName);
    void addPositional(const QString& name, const QString& description);

    // Parses the arguments after the command's name. Returns the exit code
    // when the command is done already (0 after --help or --version, 2 after
    // a usage error, which it has reported), nothing when it should run.
    std::optional<int> parse(const QStringList& args);

    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const { return parser_.value(name); }
    QStringList values(const QString& name) const { return parser_.values(name); }
    QStringList positionalArguments() const { return parser_.positionalArguments(); }

    // An argument as a message echoes it: at most kEchoedLength characters,
    // the rest cut off with "…" (an argument may be a whole file's text).
    static constexpr qsizetype kEchoedLength = 200;
    static QString echoed(const QString& input);

    // "tavro-host CMD: message" and the usage line on the error stream; 2.
    int usageError(const QString& message);
    // "tavro-host CMD: message" on the error stream; 1.
    int failure(const QString& message);
    QString helpText() const;

    QTextStream& out() { return out_; }
    QTextStream& err() { return err_; }

private:
    QString prefix() const;
    // "tavro-host CMD [options] POSITIONALS"
    QString usageLine() const;

    QString command_;
    QString summary_;
    QString synopsis_;  // the positional arguments, after "[options]"
    QTextStream& out_;
    QTextStream& err_;
    QCommandLineParser parser_;
    QStringList singleValued_;  // first names of options given at most once
    QStringList flags_;
    QStringList optionalValue_;  // every name of options whose value may be left out
};

struct Command {
    const char* name;
    const char* summary;
    void (*declare)(CommandLine& line);
    // Runs after a successful parse; returns the exit code.
    int (*run)(CommandLine& line);
};

// The widget application a command needs, made here unless one runs already
// (then null). With offscreen, the offscreen platform is chosen first.
std::unique_ptr<QApplication> commandApplication(bool offscreen);

// Parses for the command and runs it.
int runCommand(const Command& command, const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace tavro::host::cli
