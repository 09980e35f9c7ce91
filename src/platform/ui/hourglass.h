#pragma once
// The hourglass cursor of long operations: shown while the object lives and
// restored when it goes, so every path out (return, exception) restores it.
//
//   void Screen::search() { ui::HourglassCursor wait; query.open(); ... }
#include <QApplication>
#include <QCursor>

namespace tavro::ui {

class HourglassCursor {
public:
    HourglassCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace tavro::ui
