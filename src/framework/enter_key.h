#pragma once
// The Enter rule of the single forms, shared by both editions: Enter moves to
// the next control instead of pressing anything; in a data grid it moves the
// selected column one to the right (wrapping to the first) and still reaches
// the grid. The newer edition leaves Enter to multi-line memos and to the
// grid site of a table view.
#include <QChar>

namespace tavro::ui {
class Form;
}

namespace tavro::framework {

enum class Edition { Classic, Five };

// Applies the rule to a key the form previews; key becomes null when swallowed.
void applyEnterRule(ui::Form& form, Edition edition, QChar& key);

}  // namespace tavro::framework
