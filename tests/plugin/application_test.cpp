/*
 * Starts and stops the one Application of the process and checks the global data module and the
 * default session's database entry after each step.
 */
#include "plugin/application.h"

#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/session.h"
#include "runtime/data_module.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"
#include "textfmt/format_settings.h"

using namespace tavro;
using plugin::Application;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so no data module reaches the next test; after
    // a normal end it is a second shutdown.
    void TearDown() override { Application::instance().shutdown(); }
    test::ScopedDialogs dialogs;
};

}  // namespace

TEST_F(ApplicationTest, StartupCreatesSharedObjectsAndShutdownClearsThem)
{
    // Differs from the format expected after startup, so the check below proves that startup set
    // it.
    textfmt::formatSettings().shortDateFormat = QStringLiteral("yyyy-mm-dd");
    ASSERT_EQ(runtime::DataModule_Library, nullptr);
    Application::instance().startup();
    ASSERT_NE(runtime::DataModule_Library, nullptr);
    EXPECT_EQ(textfmt::formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(db::Session::defaultSession().findDatabase("data_base"), runtime::DataModule_Library->Database1.get());
    EXPECT_FALSE(runtime::DataModule_Library->Database1->connected());
    runtime::TDataModule_Library* first = runtime::DataModule_Library;
    Application::instance().startup();  // once only
    EXPECT_EQ(runtime::DataModule_Library, first);
    Application::instance().shutdown();
    EXPECT_EQ(runtime::DataModule_Library, nullptr);
    EXPECT_EQ(db::Session::defaultSession().findDatabase("Data_Base"), nullptr);
}
