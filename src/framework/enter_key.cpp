/*
 * Decides what Enter does from the widget that has the focus: the data grid is tested first, then
 * the newer edition's exceptions, and what remains moves to the next control.
 */
#include "framework/enter_key.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/data_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"

namespace tavro::framework {

void applyEnterRule(ui::Form& form, Edition edition, QChar& key)
{
    if (key != QChar(13))
        return;
    QWidget* focus = QApplication::focusWidget();
    if (auto* grid = qobject_cast<ui::DataGrid*>(focus)) {
        const int last = grid->queryModel()->columnCount() - 1;
        // With four columns last is 3: from 1 the selection goes to 2, from 3 back to 0.
        grid->setSelectedIndex(grid->selectedIndex() >= last ? 0 : grid->selectedIndex() + 1);
        return;
    }
    if (edition == Edition::Five &&
        (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<ui::GridSite*>(focus)))
        return;
    key = QChar();
    form.selectNextControl();
}

}  // namespace tavro::framework
