/*
 * Draws one status line over the last one: report() goes back with '\r' and writes, finish()
 * blanks the line. shownWidth_ links the two: zero means nothing is on screen.
 */
#include "host/cli/terminal_progress.h"

#include <unistd.h>

namespace tavro::host::cli {

TerminalProgress::TerminalProgress(QTextStream& err, QString prefix, QString what, bool terminal)
    : err_(err), prefix_(std::move(prefix)), what_(std::move(what)), terminal_(terminal)
{}

TerminalProgress::~TerminalProgress()
{
    finish();
}

bool TerminalProgress::standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

void TerminalProgress::report(long long done, long long total)
{
    if (!terminal_)
        return;
    QString line;
    if (total > 0) {
        // 1350 of 3000 gives 135000 / 3000 = 45; the fraction is cut off.
        const int percent = int(done * 100 / total);
        // Redrawn once per percent: a terminal is slow next to the job.
        if (percent == lastPercent_)
            return;
        lastPercent_ = percent;
        line = QStringLiteral("%1: %2 % (%3 of %4 %5)").arg(prefix_).arg(percent).arg(done).arg(total).arg(what_);
    } else {
        line = QStringLiteral("%1: %2 %3").arg(prefix_).arg(done).arg(what_);
    }
    // Padding to the old width wipes the tail of a longer line drawn before.
    err_ << '\r' << line.leftJustified(shownWidth_);
    err_.flush();
    shownWidth_ = line.size();
}

void TerminalProgress::finish()
{
    if (shownWidth_ == 0)
        return;
    err_ << '\r' << QString(shownWidth_, u' ') << '\r';
    err_.flush();
    shownWidth_ = 0;
    // So the next report draws even at the same percent.
    lastPercent_ = -1;
}

}  // namespace tavro::host::cli
