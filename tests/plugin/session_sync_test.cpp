/*
 * Moves the host's session rows into the library's database component and checks what each sync
 * leaves behind. Rows whose name starts with *BDE* become NAME=value parameters of Database1 and
 * are deleted, the host's connection is attached, and the LANGUAGE parameter sets the active
 * language. The tests add rows through the host fixture, call sync and then look at both sides,
 * the component and the remaining rows. Syncing again starts from nothing, so parameters of an
 * earlier call must not survive.
 */
#include "plugin/session_sync.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "runtime/data_module.h"
#include "support/host_db_fixture.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"

using namespace tavro;
using runtime::TDataModule_Library;

namespace {

class SessionSync : public ::testing::Test {
protected:
    // The order of the members matters: host and dm are both built on session, so it has to come
    // first and be destroyed last.
    db::Session session;
    test::HostDb host{session};
    QTemporaryDir exeDir;  // no translation file in it
    TDataModule_Library dm{&session, exeDir.path()};

    void sync() { plugin::syncSession(dm, host.connection()); }
};

}  // namespace

TEST_F(SessionSync, ReadsPrefixedRowsInOrderAndConsumesThem)
{
    // Rows are taken by their number, not by insertion: 1, 2 and 4 give SERVER NAME, USER NAME and
    // AB. The prefix counts only at the start and in capitals, but once a row qualifies, further
    // occurrences are removed too, so "*BDE*A*BDE*B" becomes "AB".
    host.addSessionRow("*BDE*USER NAME", "scott", 2);
    host.addSessionRow("*BDE*SERVER NAME", "orcl", 1);
    host.addSessionRow("X*BDE*MIDDLE", "kept", 3);
    host.addSessionRow("*BDE*A*BDE*B", "twice", 4);
    host.addSessionRow("*bde*LOWER", "not ours", 5);
    host.addSessionRow("OTHER", "kept too", 6);
    sync();
    EXPECT_EQ(dm.Database1->params(), QStringList({"SERVER NAME=orcl", "USER NAME=scott", "AB=twice"}));
    EXPECT_EQ(dm.Database1->handle(), host.connection());
    EXPECT_EQ(host.sessionRowNames(), QStringList({"X*BDE*MIDDLE", "*bde*LOWER", "OTHER"}));
}

TEST_F(SessionSync, TextOfTheParametersEndsEveryLineWithCrLf)
{
    host.addSessionRow("*BDE*B", "2", 2);
    host.addSessionRow("*BDE*A", "1", 1);
    // Attached by hand because this test calls the reading step directly, without the sync that
    // would otherwise do it.
    dm.Database1->setHandle(host.connection());
    EXPECT_EQ(plugin::LeParametrosSessao(session), QStringLiteral("A=1\r\nB=2\r\n"));
    // The first call has consumed the rows, so the second finds nothing and returns an empty text,
    // without even a line end.
    EXPECT_EQ(plugin::LeParametrosSessao(session), QString());
}

TEST_F(SessionSync, NoRowsLeavesEmptyListAttachedWithLanguageOne)
{
    // Starts from 3 so that the 1 expected below must come from the sync.
    dm.siLangDispatcher_Main.setActiveLanguage(3);
    sync();
    EXPECT_TRUE(dm.Database1->params().isEmpty());
    EXPECT_TRUE(dm.Database1->connected());
    EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguage(), 1);
}

TEST_F(SessionSync, EmptyNamesAndValues)
{
    // A name that is nothing but the prefix gives a line starting with "=", and an empty value and
    // a null one look the same afterwards.
    host.addSessionRow("*BDE*", "only value", 1);
    host.addSessionRow("*BDE*EMPTY", QString(""), 2);
    host.addSessionRow("*BDE*NULL", QVariant(), 3);
    sync();
    EXPECT_EQ(dm.Database1->params(), QStringList({"=only value", "EMPTY=", "NULL="}));
}

TEST_F(SessionSync, LanguageAndDefaultCompanyFromTheRows)
{
    struct Case {
        QVariant language;
        int expected;
    };
    // Text that is not a whole number falls back to 1, and so does "2.5", which is not cut to 2.
    // The invalid QVariant stands for no LANGUAGE row at all.
    const Case cases[] = {{"2", 2}, {"3", 3}, {"abc", 1}, {"", 1}, {"2.5", 1}, {QVariant(), 1}, {"1", 1}};
    for (const auto& c : cases) {
        // Set back to 3 before each case, or the result of the case before could pass for this
        // one's.
        dm.siLangDispatcher_Main.setActiveLanguage(3);
        if (c.language.isValid())
            host.addSessionRow("*BDE*LANGUAGE", c.language, 1);
        host.addSessionRow("*BDE*DEFAULT COMPANY", "12", 2);
        sync();
        EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguage(), c.expected) << c.language.toString().toStdString();
        EXPECT_EQ(dm.Database1->paramValue("DEFAULT COMPANY"), QStringLiteral("12"));
    }
}

TEST_F(SessionSync, ResyncReplacesParametersAndClosesOpenQueries)
{
    host.addSessionRow("*BDE*USER NAME", "first", 1);
    sync();
    db::Query open(QStringLiteral("Data_Base"), session);
    open.setSql(QStringLiteral("select name from tavro.tavro_session"));
    open.open();
    // Must be open here, otherwise finding it closed after the second sync would say nothing.
    ASSERT_TRUE(open.active());
    host.addSessionRow("*BDE*SERVER NAME", "second", 1);
    sync();
    EXPECT_FALSE(open.active());
    EXPECT_EQ(dm.Database1->params(), QStringList({"SERVER NAME=second"}));
    EXPECT_EQ(dm.Database1->handle(), host.connection());
}

TEST_F(SessionSync, AdoptingNeverRunsTheConnectHandler)
{
    int ran = 0;
    auto original = dm.Database1->afterConnect;
    // The wrapper counts and then passes the call on to the handler it replaces, so a connect that
    // did happen would still behave as usual.
    dm.Database1->afterConnect = [&](db::Database& d) {
        ++ran;
        original(d);
    };
    host.addSessionRow("*BDE*DEFAULT COMPANY", "12", 1);
    sync();
    sync();
    EXPECT_EQ(ran, 0);
}

TEST_F(SessionSync, HandleOfAnotherSessionIsRefusedAndLeavesDatabaseDetached)
{
    sync();
    // Attached first, so that being detached at the end is the effect of the refused call.
    ASSERT_TRUE(dm.Database1->connected());
    db::Session other;
    test::HostDb foreign(other);
    host.addSessionRow("*BDE*USER NAME", "kept", 1);
    try {
        plugin::syncSession(dm, foreign.connection());
        FAIL() << "no error";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Database handle owned by a different session"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(dm.Database1->connected());
    // The row is still there: the refusal comes before any parameters are read and deleted.
    EXPECT_EQ(host.sessionRowNames(), QStringList({"*BDE*USER NAME"}));
}

TEST_F(SessionSync, QtWidgetsSpeakTheAdoptedLanguage)
{
    // Translations are installed on the application object, so it has to exist before the first
    // sync.
    test::qtApp();
    struct Case {
        const char* language;
        const char* locale;
        const char* cancel;
    };
    // Portuguese comes round a second time after English, which shows that a language can also be
    // replaced by an earlier one.
    const Case cases[] = {{"1", "pt_BR", "Cancelar"}, {"3", "en_US", "Cancel"}, {"1", "pt_BR", "Cancelar"}};
    for (const Case& c : cases) {
        host.addSessionRow("*BDE*LANGUAGE", c.language, 1);
        sync();
        EXPECT_EQ(QLocale().name().toStdString(), c.locale) << c.language;
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), c.cancel) << c.language;
    }
    // The default locale belongs to the whole process and would otherwise leak into later tests.
    QLocale::setDefault(QLocale::c());
}

TEST(LanguageOf, WholeNumbersOnly)
{
    struct Case {
        const char* text;
        int language;
    };
    // The whole text has to be an integer: "2.0" and "2x" are not read as 2 but give the default
    // 1.
    const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"abc", 1}, {"", 1}, {"2.0", 1}, {"2x", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(plugin::languageOf(c.text), c.language) << c.text;
}
