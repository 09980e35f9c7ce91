#pragma once
// Page-by-page progress of an output. The model and the outputs only see this
// interface; the window that shows it lives in progressdialog.cpp.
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

// A progress window when a QApplication with a real display runs, otherwise
// null (headless runs show nothing).
std::unique_ptr<ProgressReporter> makeProgressReporter(const QString& caption);

}  // namespace tavro::textprinter
