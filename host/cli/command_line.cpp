/*
 * Puts stricter rules and one form of usage and error text around QCommandLineParser, and runs
 * commands on it. runCommand lets the command declare its options, parses, and calls run only if
 * parse returned nothing. The declaring methods also fill the lists that parse checks, so they
 * must be called before it. commandApplication makes the widget application for a command and,
 * when offscreen, filters out one Qt warning.
 */
#include "host/cli/command_line.h"

#include <QApplication>
#include <cstdio>

namespace tavro::host::cli {

CommandLine::CommandLine(QString command, QString summary, QTextStream& out, QTextStream& err)
    : command_(std::move(command)), summary_(std::move(summary)), out_(out), err_(err)
{
    // Makes "-db x" mean "--db x"; Qt's default would read the letters as separate short options.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser_.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    // Qt's own help option also offers --help-all for Qt's generic options,
    // which no command passes on to Qt: only -h and --help are offered.
    parser_.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                                         QStringLiteral("Displays help on commandline options.")));
    parser_.addVersionOption();
}

void CommandLine::addOption(const QStringList& names, const QString& description, const QString& valueName,
                            bool repeatable, const QString& defaultValue)
{
    QCommandLineOption option(names, description, valueName, defaultValue);
    parser_.addOption(option);
    // A repeatable option is in neither singleValued_ nor flags_, so parse lets it appear again.
    if (!repeatable)
        singleValued_ << names.front();
}

void CommandLine::addFlag(const QStringList& names, const QString& description)
{
    parser_.addOption(QCommandLineOption(names, description));
    flags_ << names.front();
}

void CommandLine::addOptionalValueOption(const QStringList& names, const QString& description, const QString& valueName)
{
    addOption(names, description, QStringLiteral("[%1]").arg(valueName));
    optionalValue_ << names;
}

void CommandLine::addPositional(const QString& name, const QString& description)
{
    parser_.addPositionalArgument(name, description);
    synopsis_ += (synopsis_.isEmpty() ? QString() : QStringLiteral(" ")) + name;
}

QString CommandLine::prefix() const
{
    return command_.isEmpty() ? QStringLiteral("tavro-host") : QStringLiteral("tavro-host ") + command_;
}

QString CommandLine::usageLine() const
{
    QString usage = prefix() + QStringLiteral(" [options]");
    if (!synopsis_.isEmpty())
        usage += u' ' + synopsis_;
    return usage;
}

QString CommandLine::helpText() const
{
    // The parser's own text names the executable as it was started; the
    // usage line is ours.
    QString text = parser_.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    const QString usage = QStringLiteral("Usage: ") + usageLine();
    text = usage + text.mid(firstLineEnd);
    // The kept text starts with the line break, so the summary goes in one place after it: "Usage:
    // tavro-host [options]" has 27 characters, the break is at index 27 and the summary starts at
    // 28.
    if (!summary_.isEmpty())
        text.insert(usage.size() + 1, summary_ + u'\n');
    return text;
}

std::optional<int> CommandLine::parse(const QStringList& args)
{
    // The parser knows no optional values: a bare one gets the empty value.
    QStringList given = args;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& arg = given.at(i);
        const QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(2) : arg.mid(1);
        if (!arg.startsWith(u'-') || !optionalValue_.contains(name))
            continue;
        // For an optional-value option --x, "--x --y" becomes "--x= --y" and a final "--x" becomes
        // "--x=", while "--x 5" keeps 5 as the value. A value that starts with '-' has to be
        // written as "--x=-5".
        if (i + 1 == given.size() || given.at(i + 1).startsWith(u'-'))
            given[i] = QStringLiteral("--") + name + u'=';
    }
    // Qt skips the first argument as the program name, so prefix() fills that place.
    if (!parser_.parse(QStringList{prefix()} + given))
        return usageError(parser_.errorText());
    // Help and version are answered before the checks for repeats and empty values, so those
    // cannot block them; an unknown option is refused earlier.
    if (parser_.isSet(QStringLiteral("help"))) {
        out_ << helpText();
        out_.flush();
        return 0;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        out_ << "tavro-host " << kVersion << "\n";
        out_.flush();
        return 0;
    }
    // The parser accepts repeats and empty values; a command that reads one
    // value would silently take the last, so both are refused.
    const QStringList named = parser_.optionNames();
    for (const QString& name : singleValued_ + flags_) {
        if (named.count(name) > 1)
            return usageError(QStringLiteral("--%1 given more than once").arg(name));
    }
    for (const QString& name : parser_.optionNames()) {
        if (flags_.contains(name) || optionalValue_.contains(name) || !parser_.isSet(name))
            continue;
        for (const QString& value : parser_.values(name))
            if (value.trimmed().isEmpty())
                return usageError(QStringLiteral("--%1 needs a value").arg(name));
    }
    return std::nullopt;
}

QString CommandLine::echoed(const QString& input)
{
    if (input.size() <= kEchoedLength)
        return input;
    qsizetype cut = kEchoedLength;
    // input[cut] is the first unit dropped. If it is the second half of a surrogate pair, a cut at
    // 200 would leave the first half alone, so 199 units stay.
    if (input[cut].isLowSurrogate())
        --cut;  // not inside a character
    return input.left(cut) + QStringLiteral("…");
}

int CommandLine::usageError(const QString& message)
{
    err_ << prefix() << ": " << message << "\n"
         << "usage: " << usageLine() << " (" << prefix() << " --help for more)\n";
    err_.flush();
    return 2;
}

int CommandLine::failure(const QString& message)
{
    err_ << prefix() << ": " << message << "\n";
    err_.flush();
    return 1;
}

int runCommand(const Command& command, const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine line(QString::fromLatin1(command.name), QString::fromLatin1(command.summary), out, err);
    // Must come before parse, which refuses options it has not been told of.
    command.declare(line);
    if (const auto done = line.parse(args))
        return *done;
    const int rc = command.run(line);
    out.flush();
    err.flush();
    return rc;
}

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns whenever a window sets a size limit, which
// every screen does; headless there is no window manager to tell, so the
// warning says nothing a user can act on.
void dropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    // Still null for a message that arrives after the installation but before commandApplication
    // has assigned the pointer.
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

std::unique_ptr<QApplication> commandApplication(bool offscreen)
{
    // An application that already runs keeps its platform, whatever offscreen says.
    if (QCoreApplication::instance())
        return nullptr;
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tavro-host";
    static char* argv[] = {name, nullptr};
    if (offscreen) {
        // Qt reads this while the application is constructed, so it must be set before that; it
        // replaces a value already in the environment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Done once per process: a second installation would store dropOffscreenNoise as its own
        // previous handler, and it would then call itself without end.
        static const bool installed = [] {
            previousHandler = qInstallMessageHandler(dropOffscreenNoise);
            return true;
        }();
        (void)installed;
    }
    return std::make_unique<QApplication>(argc, argv);
}

}  // namespace tavro::host::cli
