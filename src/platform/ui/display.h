#pragma once
// Whether windows that only inform (progress) are worth showing: a widget
// application on a real display, not the offscreen or minimal platform.

namespace tavro::ui {

bool hasDisplay();

}  // namespace tavro::ui
