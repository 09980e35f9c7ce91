#pragma once
#include <QApplication>

namespace tavro::test {

// One widget application per test program (offscreen under CTest).
inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "tavro_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace tavro::test
