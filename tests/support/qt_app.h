#pragma once
// The test programs' one widget application.
#include <QApplication>

namespace tavro::test {

// One widget application per test program, offscreen unless the caller chose
// a platform. It is never destroyed: at exit, static objects of Qt's own (the
// input devices that key and mouse events create) would otherwise outlive or
// precede it in the exit handlers and crash the program after every test has
// passed. An application the program made already is the one returned.
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "tavro_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (auto* existing = qobject_cast<QApplication*>(QApplication::instance()))
            return existing;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace tavro::test
