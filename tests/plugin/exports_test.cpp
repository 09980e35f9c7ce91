// Drives the built plug-in the way the host does: dlopen, DBSync with a
// connection of the default session, the other exports, LibExit, dlclose.
#include "tavro_exports.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/fault_injection.h"
#include "support/host_db_fixture.h"
#include "support/qt_printers.h"

using namespace tavro;

namespace {

// The complete export list: one test resolves each name with dlsym, another compares the list with
// the library's symbol table, so a new export must be entered here too.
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
        // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
        // keeps the plug-in's symbols from resolving those of libraries loaded later.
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
        // The cast is unchecked: Fn must be the export's real type, and an unknown name gives
        // null, which must not be called.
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
        // Returns true to the first fixture of the process and false to those after it, since
        // exchange hands back the old value.
        return std::exchange(first, false);
    }
    // Looked up anew each time because the entry comes with loading and goes with LibExit; a kept
    // pointer would dangle.
    static db::Database* database1() { return db::Session::defaultSession().findDatabase("Data_Base"); }

    // Declared before host_, so it is destroyed after it: the library stays loaded until the
    // host's database object is gone.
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

    // The last argument sets the order, not the sequence of the calls: LANGUAGE is added second
    // with 3 and comes out third in params, after DEFAULT COMPANY with 2.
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

TEST_F(PluginExports, EveryStatementAndFetchOfDBSyncFailsCleanly)
{
    const auto sessionRows = [this] {
        host_->addSessionRow("*BDE*SERVER NAME", "demo", 1);
        host_->addSessionRow("*BDE*DEFAULT COMPANY", "12", 2);
        host_->addSessionRow("*BDE*LANGUAGE", "2", 3);
    };
    const QStringList allRows = {"*BDE*SERVER NAME", "*BDE*DEFAULT COMPANY", "*BDE*LANGUAGE"};
    db::Connection& connection = *host_->connection();
    // Arms the plan, syncs, and returns the error text with the counts; an empty text means
    // success. The faults are cleared before returning so that the checks that follow run without
    // them. Exceptions other than DatabaseError pass through and fail the test.
    const auto dbSync = [&](const db::FaultPlan& plan) {
        connection.injectFaults(plan);
        std::string error;
        try {
            plugin_.get<DBSyncFn>("DBSync")(nullptr, &connection, nullptr);
        } catch (const db::DatabaseError& e) {
            error = e.what();
        }
        const db::FaultCounts counts = connection.faultCounts();
        connection.clearFaults();
        return std::make_pair(error, counts);
    };

    sessionRows();
    // A run with no fault planned counts the statements and fetches of a good sync. These totals
    // bound the loops below: 5 statements and 4 fetches would give 9 failing runs.
    const auto [cleanError, total] = dbSync({});
    ASSERT_EQ(cleanError, "");
    ASSERT_GT(total.statements, 0);
    for (int statements : {1, 0}) {
        const int last = statements ? total.statements : total.fetches;
        for (int n = 1; n <= last; ++n) {
            SCOPED_TRACE((statements ? "statement " : "fetch ") + std::to_string(n));
            // The conditional picks the member to set, so one fault is planned per run, counted
            // from 1.
            db::FaultPlan plan;
            (statements ? plan.failStatement : plan.failFetch) = n;
            sessionRows();
            const auto [error, counts] = dbSync(plan);
            EXPECT_EQ(error, std::string(db::kInjectedFaultMessage) + (statements ? " at statement " : " at fetch ") +
                                 std::to_string(n));
            // A failed sync must end its transaction; one left open would take in the host's next
            // statements.
            EXPECT_FALSE(connection.driver().inTransaction());
            // The rows the host left are read whole or not at all.
            const QStringList left = host_->sessionRowNames();
            EXPECT_TRUE(left.isEmpty() || left == allRows) << left.join(u',').toStdString();
            // The next sync works.
            if (left.isEmpty())
                sessionRows();
            // All three rows are present again here, either kept from the failed run or added
            // anew; adding them unconditionally would duplicate those kept.
            EXPECT_EQ(dbSync({}).first, "");
            EXPECT_EQ(database1()->handle(), host_->connection());
            EXPECT_EQ(database1()->params(), QStringList({"SERVER NAME=demo", "DEFAULT COMPANY=12", "LANGUAGE=2"}));
        }
    }
    plugin_.get<LibExitFn>("LibExit")();
}

TEST_F(PluginExports, APrintWithoutAWindowIsRefusedByName)
{
    plugin_.get<DBSyncFn>("DBSync")(nullptr, host_->connection(), nullptr);
    for (const char* name : {"ex_impressao_nota_espelho_quenalo", "ex_impressao_nota_espelho_durmanto",
                             "ex_impressao_nota_espelho_borquel", "ex_impressao_nota_espelho_sandoriven",
                             "ex_impressaonotaespelhotelvo"}) {
        SCOPED_TRACE(name);
        TF_Espelho_Nota_Saida* janela = nullptr;
        try {
            plugin_.get<ImpressaoNotaEspelhoFn>(name)(janela);
            ADD_FAILURE() << "printed without a window";
        } catch (const std::invalid_argument& e) {
            // Each message must contain the name of the export called, so two exports wired to
            // each other's code would show up here.
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("no window"), std::string::npos) << e.what();
        }
    }
    plugin_.get<LibExitFn>("LibExit")();
}

TEST_F(PluginExports, HandleOfAnotherSessionReachesTheCaller)
{
    // Attaches a valid handle first, so the check at the end shows that the refused call also
    // detached the old one.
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
    // Every defined dynamic symbol counts: weak C++ runtime instantiations
    // and the linker's own (_edata, _end) included.
    std::multiset<std::string> defined;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        // A line such as "0000000000001139 T DBSync" splits in three and the last part is the
        // name; the empty piece after the final newline has one part and is skipped.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2)
            defined.insert(parts.last().toStdString());
    }
    EXPECT_EQ(defined, std::multiset<std::string>(std::begin(kExports), std::end(kExports)));
}
