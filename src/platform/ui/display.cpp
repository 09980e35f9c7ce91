/*
 * Sorts the chosen platform by the start of its name and looks at the display variables only when
 * none was chosen. The text about a missing display is built from that same answer, so the two
 * cannot disagree.
 */
#include "platform/ui/display.h"

#include <QApplication>

namespace tavro::ui {

namespace {

// Platforms that draw into memory only; a name may carry options after a colon.
bool showsNoWindow(const QString& platform)
{
    return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
}

QString chosenPlatform()
{
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

}  // namespace

Display displayFromEnvironment()
{
    const QString platform = chosenPlatform();
    if (showsNoWindow(platform))
        return Display::Offscreen;
    // A platform chosen by name is enough: QT_QPA_PLATFORM=xcb gives Screen even with neither
    // display variable set.
    if (!platform.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Display::Screen;
    return Display::None;
}

QString missingDisplay()
{
    switch (displayFromEnvironment()) {
    case Display::Screen:
        return QString();
    case Display::Offscreen:
        return QStringLiteral("the Qt platform '%1' shows no window").arg(chosenPlatform());
    case Display::None:
        break;
    }
    return QStringLiteral("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
}

bool hasDisplay()
{
    // False before the application exists and under a plain QCoreApplication, which has no widgets
    // to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return !showsNoWindow(QGuiApplication::platformName());
}

}  // namespace tavro::ui
