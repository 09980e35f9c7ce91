#pragma once
// Progress of a long job on the error stream, when that stream is a terminal:
// one line redrawn in place ("tavro-host demo-db: 45 % (1350 of 3000 invoices)"),
// cleared when the job ends. Redirected to a file or a pipe it prints nothing,
// so scripts and logs see only the job's result.
#include <QString>
#include <QTextStream>

namespace tavro::host::cli {

class TerminalProgress {
public:
    // `what` names the units counted ("invoices"). `terminal` is whether the
    // stream is one; by default, whether standard error is.
    TerminalProgress(QTextStream& err, QString prefix, QString what, bool terminal = standardErrorIsTerminal());
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // Without a total (a job that cannot know it beforehand), the count alone
    // ("12000 invoices"), redrawn on every call.
    void report(long long done, long long total = 0);
    // Clears the line; the destructor does it too.
    void finish();

    static bool standardErrorIsTerminal();

private:
    QTextStream& err_;
    QString prefix_;
    QString what_;
    bool terminal_;
    int lastPercent_ = -1;
    qsizetype shownWidth_ = 0;
};

}  // namespace tavro::host::cli
