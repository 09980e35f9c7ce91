#pragma once
// Where the Qt platform can draw, read in one place: before the application
// starts from the environment (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY), and
// once it runs from the platform it got.
#include <QString>

namespace tavro::ui {

enum class Display {
    Screen,     // windows can be shown (a display is set, or a platform was chosen)
    Offscreen,  // widgets draw, nothing is shown (the offscreen or minimal platform)
    None,       // no platform chosen and no display set: a widget application cannot start
};

// What an application started now would get.
Display displayFromEnvironment();

// Why no window can be shown, from the environment; empty when one can.
QString missingDisplay();

// Whether windows that only inform (progress) are worth showing: a widget
// application on a real display, not the offscreen or minimal platform.
bool hasDisplay();

}  // namespace tavro::ui
