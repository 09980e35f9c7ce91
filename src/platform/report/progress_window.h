#pragma once
// Progress of a long layout or output, with a cancel button. Only on a real
// display; headless runs get no window and never cancel.
#include <QString>
#include <memory>

namespace tavro::report {

class ProgressWindow {
public:
    explicit ProgressWindow(const QString& caption);
    ~ProgressWindow();

    // Pages done so far (total 0 when not known yet); false once the user cancelled.
    bool step(int pagesDone, int pageCount = 0);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavro::report
