#pragma once
// Page-by-page progress of an output. The model and the outputs only see this
// interface; the window that shows it lives in progress_dialog.cpp.
#include <functional>
#include <memory>

#include <QString>

namespace tavro::textprinter {

class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    virtual void start(int pageCount) = 0;
    virtual void pageDone(int pagesDone) = 0;
    virtual void finish() = 0;
};

// The installed factory's reporter when one is installed (a command line's,
// which writes to its terminal); otherwise a progress window when a
// QApplication with a real display runs, else null (headless runs show nothing).
std::unique_ptr<ProgressReporter> makeProgressReporter(const QString& caption);

using ProgressFactory = std::function<std::unique_ptr<ProgressReporter>(const QString& caption)>;
// Installs the factory makeProgressReporter uses first (empty: none);
// returns the one it replaces.
ProgressFactory setProgressFactory(ProgressFactory factory);

}  // namespace tavro::textprinter
