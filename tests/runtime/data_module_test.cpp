/*
 * Tests the data module's construction, its translation and language helpers, the default-company
 * conversion, and finally a real connection to a host database. SettingsFile writes a private
 * settings file and steers the library to it through TAVRO_SETTINGS. OwnConnection builds the host
 * database and then the module, and openWithCompany hands Database1 its parameters and opens it.
 * Configuration travels through environment variables shared by the whole process, so each value
 * must be in place before the module or the connection reads it.
 */
#include "runtime/data_module.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dbhelpers/query_helpers.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "support/host_db_fixture.h"
#include "support/qt_printers.h"
#include "textfmt/format_settings.h"

using namespace tavro;
using runtime::TDataModule_Library;

namespace {

// Points the installation settings at a file of the test's own.
class SettingsFile {
public:
    // The four variables are cleared because an environment value wins over the file. A test that
    // wants such an override must set it after constructing this object.
    explicit SettingsFile(const QString& content)
    {
        path_ = dir_.filePath("tavro.ini");
        QFile f(path_);
        f.open(QIODevice::WriteOnly);
        f.write(content.toUtf8());
        // Closing flushes the buffered text, so whoever opens the path next reads all of it.
        f.close();
        qputenv("TAVRO_SETTINGS", path_.toLocal8Bit());
        for (const char* v : {"TAVRO_SERVER_NAME", "TAVRO_USER_NAME", "TAVRO_PASSWORD", "TAVRO_ROLE_PASSWORD"})
            qunsetenv(v);
    }
    ~SettingsFile() { qunsetenv("TAVRO_SETTINGS"); }

private:
    // Members are destroyed after the destructor body, so TAVRO_SETTINGS is unset before the
    // directory disappears.
    QTemporaryDir dir_;
    QString path_;
};

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper only, which is why the function must be void; the
    // calling test continues.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST(DataModule, ConnectionParametersComeFromTheInstallation)
{
    SettingsFile settings("[Database]\nServerName=tavro-db\nUserName=erp\nPassword=s3cret\n");
    // Set after SettingsFile, whose constructor would have cleared it. It must beat the "erp" of
    // the file.
    qputenv("TAVRO_USER_NAME", "from-env");
    db::Session session;
    QTemporaryDir exe;
    TDataModule_Library dm(&session, exe.path());
    // The module took its parameters at construction, so the variable can go before an assertion
    // has a chance to end the test early.
    qunsetenv("TAVRO_USER_NAME");
    const QStringList& p = dm.Database1->params();
    ASSERT_EQ(p.size(), 21);
    EXPECT_EQ(p.first(), QStringLiteral("SERVER NAME=tavro-db"));
    EXPECT_EQ(dm.Database1->paramValue("USER NAME"), QStringLiteral("from-env"));
    EXPECT_EQ(dm.Database1->paramValue("PASSWORD"), QStringLiteral("s3cret"));
    EXPECT_EQ(dm.Database1->paramValue("DEFAULT COMPANY"), QStringLiteral("1"));
    EXPECT_EQ(dm.Database1->paramValue("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(dm.Database1->databaseName(), QStringLiteral("Data_Base"));
    EXPECT_FALSE(dm.Database1->connected());
    EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguage(), 1);
    EXPECT_EQ(dm.siLangDispatcher_Main.activeLanguageName(), QStringLiteral("Portuguese"));
}

TEST(DataModule, TranslationFileBesideTheExecutable)
{
    db::Session session;
    QTemporaryDir exe;
    {
        TDataModule_Library absent(&session, exe.path());
        EXPECT_FALSE(absent.cxLocalizer.Active);
        // With no translation file, translate() gives back its second argument.
        EXPECT_EQ(absent.cxLocalizer.translate("sbOk", "OK"), QStringLiteral("OK"));
    }
    writeFile(exe.filePath("traducaodevexpress.ini"),
              "[English]\nsbOk=OK\n[Portuguese (Brazil)]\nsbOk=Confirmar\n[Spanish]\nsbOk=Aceptar\n");
    TDataModule_Library present(&session, exe.path());
    EXPECT_TRUE(present.cxLocalizer.Active);
    // The index counts sections from zero: English 0, Portuguese (Brazil) 1, Spanish 2.
    EXPECT_EQ(present.cxLocalizer.LanguageIndex, 1);
    EXPECT_EQ(present.cxLocalizer.Languages.value(1), QStringLiteral("Portuguese (Brazil)"));
    EXPECT_EQ(present.cxLocalizer.translate("sbOk", "OK"), QStringLiteral("Confirmar"));
}

TEST(DataModule, DefaultCompanyConversion)
{
    struct Case {
        const char* text;
        double company;
    };
    // Surrounding blanks are ignored and the comma is the decimal mark, so "1,5" gives 1.5 while
    // "1.5" does not parse and gives the fallback 1. "nan" also falls back, although many number
    // parsers accept it.
    const Case cases[] = {{"12", 12}, {"", 1}, {"abc", 1}, {" 7 ", 7}, {"1,5", 1.5}, {"1.5", 1}, {"nan", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(runtime::defaultCompanyOf(c.text), c.company) << c.text;
}

TEST(LanguageDispatcher, SwitchesAndTellsListeners)
{
    runtime::LanguageDispatcher d;
    std::vector<int> told;
    const int id = d.addListener([&](int l) { told.push_back(l); });
    d.setActiveLanguage(3);
    d.setActiveLanguage(3);
    d.setActiveLanguage(9);
    d.removeListener(id);
    d.setActiveLanguage(2);
    // 3 is told once because repeating it changes nothing, 9 is out of range and lands on 1, and 2
    // comes after the listener was removed.
    EXPECT_EQ(told, (std::vector<int>{3, 1}));
    EXPECT_EQ(d.activeLanguageName(), QStringLiteral("Spanish"));
}

// A connection of its own enables the role, sets the session up and makes the
// "DEFAULT COMPANY" current.
class OwnConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host's role check and the library read the same setting.
        qputenv("TAVRO_ROLE_PASSWORD", "role-secret-of-the-test");
        host_ = std::make_unique<test::HostDb>(db::Session::defaultSession(), hooksOnce());
        dm_ = std::make_unique<TDataModule_Library>(nullptr, exe_.path());
    }
    void TearDown() override
    {
        // The module goes first, since its connection uses the host's database file.
        dm_.reset();
        host_.reset();
        qunsetenv("TAVRO_ROLE_PASSWORD");
    }
    static bool hooksOnce()
    {
        static bool first = true;
        // Returns true on the first call in the process and false afterwards, while HostDb is
        // rebuilt for every test.
        return std::exchange(first, false);
    }
    void openWithCompany(const QString& company)
    {
        QStringList params = TDataModule_Library::defaultConnectionParams();
        // The defaults already contain a company line. A null argument leaves none at all, while
        // an empty one adds "DEFAULT COMPANY=" with no value.
        params.removeIf([](const QString& l) { return l.startsWith("DEFAULT COMPANY="); });
        params << QStringLiteral("DATABASE NAME=") + host_->path();
        if (!company.isNull())
            params << QStringLiteral("DEFAULT COMPANY=") + company;
        dm_->Database1->setParams(params);
        dm_->Database1->open();
    }

    QTemporaryDir exe_;
    std::unique_ptr<test::HostDb> host_;
    std::unique_ptr<TDataModule_Library> dm_;
};

TEST_F(OwnConnection, DefaultCompanyBecomesCurrent)
{
    struct Case {
        QString value;
        int company;
    };
    const Case cases[] = {{"12", 12}, {"", 1}, {"abc", 1}, {QString(), 1}};
    for (const auto& c : cases) {
        openWithCompany(c.value);
        EXPECT_EQ(dbhelpers::EmpresaAtual().toInt(), c.company) << c.value.toStdString();
        // The company is made current as the connection opens, so each case needs a fresh open.
        dm_->Database1->close();
    }
}

TEST_F(OwnConnection, SetEmpresa)
{
    openWithCompany("3");
    dm_->SetEmpresa(42);
    EXPECT_EQ(dbhelpers::EmpresaAtual().toInt(), 42);
}

TEST_F(OwnConnection, WrongRolePasswordFailsTheConnection)
{
    QStringList params = TDataModule_Library::defaultConnectionParams();
    params << QStringLiteral("DATABASE NAME=") + host_->path();
    dm_->Database1->setParams(params);
    qputenv("TAVRO_ROLE_PASSWORD", "role-secret-of-the-test");
    // The library is configured with another password than the host expects.
    SettingsFile settings("[Database]\nRolePassword=wrong'; --\n");
    // The module already exists from SetUp, so this test relies on the role password being looked
    // up when the connection opens.
    qunsetenv("TAVRO_ROLE_PASSWORD");
    try {
        dm_->Database1->open();
        // Unlike FAIL, this does not leave the test, so the connected() check below still runs.
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const db::DatabaseError& e) {
        // ORA-01979 reports a missing or invalid role password. A syntax error provoked by the
        // quote in the value would not match.
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("wrong"), std::string::npos) << "password in the message";
    }
    EXPECT_FALSE(dm_->Database1->connected());
}
