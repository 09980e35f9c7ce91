#pragma once
#include <QApplication>

namespace tavro::test {

// One widget application per test program (offscreen under CTest). It is
// never destroyed: at exit, static objects of Qt's own (the input devices that
// key and mouse events create) would otherwise outlive or precede it in the
// exit handlers and crash the program after every test has passed.
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "tavro_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace tavro::test
