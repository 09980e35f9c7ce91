#pragma once
// Nothing may throw through Qt's event loop. Every handler the library binds
// (slots, event callbacks, timers) runs inside runGuarded: an exception is
// handed to the exception handler in force (runtime/exception_handler.h), and a SilentAbort
// (an operation that has already told the user) is dropped.
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

namespace tavro::runtime {

// Ends an operation without any further message.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The message text of an exception; empty for SilentAbort.
QString exceptionMessage(const std::exception_ptr& error);

// Runs body; exceptions go to the handler in force, SilentAbort nowhere.
void runGuarded(const std::function<void()>& body);

// Wraps a callable so that every call runs guarded:
//   connect(button, &QPushButton::clicked, guarded([this] { search(); }));
template <class F>
auto guarded(F f)
{
    return
        [f = std::move(f)](auto&&... args) mutable { runGuarded([&] { f(std::forward<decltype(args)>(args)...); }); };
}

}  // namespace tavro::runtime
