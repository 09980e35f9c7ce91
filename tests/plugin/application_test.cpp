#include "plugin/application.h"

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "plugin/data_module.h"
#include "plugin/guard.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"
#include "textfmt/format_settings.h"

using namespace tavro;
using plugin::Application;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void TearDown() override { Application::instance().shutdown(); }
    test::ScopedDialogs dialogs;
};

}  // namespace

TEST_F(ApplicationTest, StartupCreatesSharedObjectsAndShutdownClearsThem)
{
    textfmt::formatSettings().shortDateFormat = QStringLiteral("yyyy-mm-dd");
    ASSERT_EQ(plugin::DataModule_Library, nullptr);
    Application::instance().startup();
    ASSERT_NE(plugin::DataModule_Library, nullptr);
    EXPECT_EQ(textfmt::formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(db::Session::defaultSession().findDatabase("data_base"), plugin::DataModule_Library->Database1.get());
    EXPECT_FALSE(plugin::DataModule_Library->Database1->connected());
    plugin::TDataModule_Library* first = plugin::DataModule_Library;
    Application::instance().startup();  // once only
    EXPECT_EQ(plugin::DataModule_Library, first);
    Application::instance().shutdown();
    EXPECT_EQ(plugin::DataModule_Library, nullptr);
    EXPECT_EQ(db::Session::defaultSession().findDatabase("Data_Base"), nullptr);
}

TEST_F(ApplicationTest, GuardHandsErrorsToTheHandlerAndDropsSilentAbort)
{
    plugin::runGuarded(
        [] { throw db::DatabaseError(db::ErrorCategory::Syntax, "ORA-00942: table or view does not exist"); });
    plugin::runGuarded([] { throw plugin::SilentAbort(); });
    plugin::runGuarded([] {});
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("ORA-00942: table or view does not exist"));
    EXPECT_EQ(dialogs->messages()[0].type, ui::MessageType::Error);
    EXPECT_EQ(dialogs->messages()[0].buttons, ui::Buttons(ui::Button::Ok));
}

TEST_F(ApplicationTest, ErrorDialogHandlerTakesOverWhenInstalled)
{
    std::vector<QString> seen;
    Application& app = Application::instance();
    app.setErrorDialogHandler([&](const std::exception_ptr& e) { seen.push_back(plugin::exceptionMessage(e)); });
    auto handler = plugin::guarded([](int n) {
        if (n > 0)
            throw std::runtime_error("n=" + std::to_string(n));
    });
    handler(1);  // before installation: the plain message
    app.installErrorDialogHandler();
    handler(2);
    handler(0);
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("n=2")});
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text, QStringLiteral("n=1"));
    // A handler that fails itself falls back to the plain message.
    app.setExceptionHandler([](const std::exception_ptr&) { throw std::runtime_error("handler broke"); });
    handler(3);
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(dialogs->messages()[1].text, QStringLiteral("n=3"));
}
