#pragma once
// Texts go to the printer in plain ASCII: accented letters lose their marks,
// the ordinal indicators become letters, control characters become spaces
// (an ESC inside a value must never reach the printer as a command).
#include <QString>

namespace tavro::textprinter {

QString transliterate(const QString& text);

}  // namespace tavro::textprinter
