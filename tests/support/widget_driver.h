#pragma once
// Helpers for widget tests: show a window and make it active (key events
// then reach the focused control as they do on a desktop), find a control by
// object name, and run a modal form with a scripted step once it shows.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tavro::test {

inline void showActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

template <class T = QWidget>
T* child(QWidget* root, const QString& name)
{
    T* w = root->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << "no control named " << name.toStdString();
    return w;
}

// Runs `step` as soon as the next modal window is up (and active); the step
// drives it with key and mouse events.
inline void whenModalShows(std::function<void(QWidget*)> step)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, step, ticks] {
        QWidget* modal = QApplication::activeModalWidget();
        if (++*ticks > 2000) {  // ten seconds: nothing showed, give up
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window showed";
            return;
        }
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        modal->activateWindow();
        // Not qWaitForWindowActive: a window counts as active there while its
        // parent window is, and keys would still go to the parent's focus.
        (void)QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; });
        step(modal);
    });
    timer->start();
}

// Saves a picture of a window for a person to look at.
inline void savePicture(QWidget* window, const QString& name)
{
    window->grab().save(QStringLiteral("/tmp/tavro-") + name + QStringLiteral(".png"));
}

}  // namespace tavro::test
