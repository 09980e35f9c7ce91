// Drives the built plug-in the way the host does: dlopen, DBSync with a
// connection of the default session, the other exports, LibExit, dlclose.
#include "tavro_exports.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>

#include "host_db_fixture.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "support/qt_printers.h"

using namespace tavro;

namespace {

const char* const kExports[] = {
    "DBSync",
    "LibExit",
    "ex_consulta_nota_saida",
    "ex_impressao_nota_espelho_quenalo",
    "ex_impressao_nota_espelho_durmanto",
    "ex_impressao_nota_espelho_borquel",
    "ex_impressao_nota_espelho_sandoriven",
    "ex_impressaonotaespelhotelvo",
};

// build/bin/<test> -> build/lib/libtavro_plugin.so
QString pluginPath()
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir(exe.absolutePath()).filePath(QStringLiteral("../lib/libtavro_plugin.so"));
}

class Plugin {
public:
    Plugin()
    {
        handle_ = dlopen(pluginPath().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            error_ = dlerror();
    }
    ~Plugin()
    {
        if (handle_)
            dlclose(handle_);
    }
    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    template <class Fn>
    Fn get(const char* name)
    {
        return reinterpret_cast<Fn>(dlsym(handle_, name));
    }

private:
    void* handle_ = nullptr;
    std::string error_;
};

class PluginExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = std::make_unique<test::HostDb>(db::Session::defaultSession(), hooksOnce());
        ASSERT_TRUE(plugin_.loaded()) << plugin_.error();
    }
    static bool hooksOnce()
    {
        static bool first = true;
        return std::exchange(first, false);
    }
    static db::Database* database1() { return db::Session::defaultSession().findDatabase("Data_Base"); }

    Plugin plugin_;
    std::unique_ptr<test::HostDb> host_;
};

}  // namespace

TEST_F(PluginExports, SyncAndExitAsTheHostDoes)
{
    for (const char* name : kExports)
        EXPECT_NE(plugin_.get<void*>(name), nullptr) << name;
    // Loading created the data module, not yet attached.
    ASSERT_NE(database1(), nullptr);
    EXPECT_FALSE(database1()->connected());

    host_->addSessionRow("*BDE*SERVER NAME", "demo", 1);
    host_->addSessionRow("*BDE*LANGUAGE", "2", 3);
    host_->addSessionRow("*BDE*DEFAULT COMPANY", "12", 2);
    plugin_.get<DBSyncFn>("DBSync")(nullptr, host_->connection(), nullptr);
    EXPECT_EQ(database1()->handle(), host_->connection());
    EXPECT_EQ(database1()->params(), QStringList({"SERVER NAME=demo", "DEFAULT COMPANY=12", "LANGUAGE=2"}));
    EXPECT_TRUE(host_->sessionRowNames().isEmpty());

    plugin_.get<LibExitFn>("LibExit")();
    EXPECT_EQ(database1(), nullptr);
    // The host's connection survives the library.
    EXPECT_TRUE(db::Session::defaultSession().owns(host_->connection()));
    EXPECT_NO_THROW(host_->sessionRowNames());
}

TEST_F(PluginExports, HandleOfAnotherSessionReachesTheCaller)
{
    plugin_.get<DBSyncFn>("DBSync")(nullptr, host_->connection(), nullptr);
    ASSERT_TRUE(database1()->connected());
    db::Session other;
    test::HostDb foreign(other);
    try {
        plugin_.get<DBSyncFn>("DBSync")(nullptr, foreign.connection(), nullptr);
        ADD_FAILURE() << "DBSync accepted a foreign handle";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("Database handle owned by a different session"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(database1()->connected());
    plugin_.get<LibExitFn>("LibExit")();
}

TEST(PluginSymbols, OnlyTheEightExportsAreDefined)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), pluginPath()});
    ASSERT_TRUE(nm.waitForFinished(-1));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    // Symbols the linker itself defines in every shared object.
    const std::set<std::string> linkerOwn = {"_init", "_fini", "_edata", "_end", "__bss_start"};
    std::set<std::string> ours;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 3)
            continue;
        const std::string name = parts.last().toStdString();
        // Weak instantiations of the C++ runtime's own templates (std::) are
        // the runtime's, not the library's.
        const bool runtimeOwn =
            name.rfind("_ZNSt", 0) == 0 || name.rfind("_ZNKSt", 0) == 0 || name.rfind("_ZSt", 0) == 0;
        if (!linkerOwn.count(name) && !runtimeOwn)
            ours.insert(name);
    }
    EXPECT_EQ(ours, std::set<std::string>(std::begin(kExports), std::end(kExports)));
}
