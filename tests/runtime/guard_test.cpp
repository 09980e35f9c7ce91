// The guard around every handler the library binds, and the slot for the
// exception handler in force.
#include "runtime/guard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/error.h"
#include "runtime/exception_handler.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;

namespace {

class Guard : public ::testing::Test {
protected:
    // Installed handlers outlive the fixture object, so without this the next test's errors would
    // reach a handler from this one.
    void TearDown() override { runtime::clearExceptionHandlers(); }
    // Captures the message boxes, letting tests inspect them through messages().
    test::ScopedDialogs dialogs;
};

}  // namespace

TEST_F(Guard, GuardHandsErrorsToTheHandlerAndDropsSilentAbort)
{
    runtime::runGuarded(
        [] { throw db::DatabaseError(db::ErrorCategory::Syntax, "ORA-00942: table or view does not exist"); });
    runtime::runGuarded([] { throw runtime::SilentAbort(); });
    runtime::runGuarded([] {});
    // Three guarded runs leave one message: the silent abort and the normal return add none.
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Error);
    EXPECT_EQ(dialogs->messages()[0].buttons, ui::Buttons(ui::Button::Ok));
}

TEST_F(Guard, ErrorDialogHandlerTakesOverWhenInstalled)
{
    std::vector<QString> seen;
    // This only stores the handler; it receives nothing until installErrorDialogHandler() puts it
    // in force.
    runtime::setErrorDialogHandler([&](const std::exception_ptr& e) { seen.push_back(runtime::exceptionMessage(e)); });
    auto handler = runtime::guarded([](int n) {
        if (n > 0)
            throw std::runtime_error("n=" + std::to_string(n));
    });
    handler(1);  // before installation: the plain message
    runtime::installErrorDialogHandler();
    handler(2);
    handler(0);
    // Only 2 arrives here: 1 was thrown before installation and 0 does not throw.
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("n=2")});
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("n=1"));
    // A handler that fails itself falls back to the plain message.
    runtime::setExceptionHandler([](const std::exception_ptr&) { throw std::runtime_error("handler broke"); });
    handler(3);
    ASSERT_EQ(dialogs->messages().size(), 2u);
    // The user sees the original error, n=3, and not the "handler broke" thrown while reporting
    // it.
    EXPECT_EQ(dialogs->messages()[1].text, QStringLiteral("n=3"));
}
