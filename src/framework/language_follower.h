#pragma once
// Keeps an open form on the language of the library's dispatcher: the form
// takes the active language when it is made and re-reads its texts whenever
// the language changes, until it goes.
namespace tavro::ui {
class Form;
}

namespace tavro::framework {

// Connects the form for its lifetime; nothing happens before start-up (no
// data module, no dispatcher).
void followLanguage(ui::Form* form);

}  // namespace tavro::framework
