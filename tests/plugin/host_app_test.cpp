// The reference host's side: its main window calls the exports and shows what
// they raise; without a display it runs the load, sync and exit path alone.
#include "host/app/main_window.h"
#include "host/app/plugin_session.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "host_db_fixture.h"
#include "platform/db/database.h"
#include "qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;

namespace {

QString besideTest(const QString& relative) {
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

} // namespace

TEST(HostApp, SessionRowsAndSyncThroughTheLoadedPlugin) {
    static bool hooks = false;
    // Exchange returns the old value, so the negation passes true on the first run and false when
    // the test is repeated in one process.
    test::HostDb host(db::Session::defaultSession(), !std::exchange(hooks, true));
    {
        // Declared inside the block so that it unloads at the closing brace, while host and its
        // connection still exist.
        host::app::PluginSession plugin(besideTest("../lib/libtavro_plugin.so"));
        // Each entry is cut at the equals sign into a row name and a value. "EMPTY=" gives an
        // empty value; "NO EQUALS" becomes a name without a value and therefore returns from the
        // sync as "NO EQUALS=".
        host::app::storeSessionRows(*host.connection(), {"DATABASE NAME=" + host.path(), "LANGUAGE=3",
                                                         "DEFAULT COMPANY=12", "EMPTY=", "NO EQUALS"});
        EXPECT_EQ(host.sessionRowNames(), QStringList({"*BDE*DATABASE NAME", "*BDE*LANGUAGE", "*BDE*DEFAULT COMPANY",
                                                       "*BDE*EMPTY", "*BDE*NO EQUALS"}));
        plugin.dbSync(host.connection());
        db::Database* database1 = db::Session::defaultSession().findDatabase("Data_Base");
        ASSERT_NE(database1, nullptr);
        EXPECT_EQ(database1->params(), QStringList({"DATABASE NAME=" + host.path(), "LANGUAGE=3",
                                                    "DEFAULT COMPANY=12", "EMPTY=", "NO EQUALS="}));
        EXPECT_TRUE(host.sessionRowNames().isEmpty());
    }
    // LibExit ran when the plug-in was unloaded.
    EXPECT_EQ(db::Session::defaultSession().findDatabase("Data_Base"), nullptr);
}

TEST(HostApp, MenuEntriesCallTheExportsAndShowTheirErrors) {
    test::qtApp();
    test::ScopedDialogs dialogs;
    std::vector<std::string> calls;
    TF_Espelho_Nota_Saida* passed = nullptr;
    // Each call is recorded before it can throw, so failing entries are counted too. Both query
    // calls throw and the print calls do so for index 4, which makes three messages out of seven
    // triggers.
    host::app::PluginCalls fake{
        [&](bool modal) {
            calls.push_back(modal ? "consulta modal" : "consulta");
            throw std::runtime_error("consulta failed");
        },
        [&](int index, TF_Espelho_Nota_Saida*& janela) {
            calls.push_back("print " + std::to_string(index));
            passed = janela;
            if (index == 4)
                throw std::runtime_error("telvo failed");
        },
        "plugin.so"};
    host::app::HostMainWindow window(fake, "host.db");
    struct Entry { const char* action; std::string call; };
    const Entry entries[] = {
        {"ConsultaNotaSaidaModal", "consulta modal"}, {"ConsultaNotaSaidaModeless", "consulta"},
        {"ex_impressao_nota_espelho_quenalo", "print 0"}, {"ex_impressao_nota_espelho_durmanto", "print 1"},
        {"ex_impressao_nota_espelho_borquel", "print 2"}, {"ex_impressao_nota_espelho_sandoriven", "print 3"},
        {"ex_impressaonotaespelhotelvo", "print 4"},
    };
    for (const auto& e : entries) {
        auto* action = window.findChild<QAction*>(e.action);
        ASSERT_NE(action, nullptr) << e.action;
        action->trigger();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), e.call);
    }
    EXPECT_EQ(calls.size(), std::size(entries));
    // The print callback gets the window's own pointer by reference; the last print left its value
    // in passed.
    EXPECT_EQ(passed, window.janela());
    ASSERT_NE(passed, nullptr);
    const auto messages = dialogs->messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, QStringLiteral("consulta failed"));
    EXPECT_EQ(messages[2].text, QStringLiteral("telvo failed"));
    EXPECT_EQ(messages[2].type, ui::MessageType::Error);
}

TEST(HostApp, HeadlessRunLoadsSyncsAndExits) {
    QString dbPath;
    QTemporaryDir keep;
    {
        db::Session session;
        test::HostDb host(session);
        // The copy lies in keep, declared outside the block, so it outlasts host and session and
        // nothing in this process has it open when the child starts.
        ASSERT_TRUE(QFile::copy(host.path(), keep.filePath("host.db")));
        dbPath = keep.filePath("host.db");
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the child sees neither a display nor a platform plug-in chosen by
    // the environment, whatever the test run itself uses.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(env);
    run.start(besideTest("tavro-host"), {"--db", dbPath, "--language", "2"});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const char* steps[] = {"running headless", "opened host database", "stored 3 session parameters",
                           "loaded plug-in", "DBSync", "LibExit", "unloaded"};
    qsizetype at = 0;
    for (const char* step : steps) {
        // Searching from the previous match enforces the order. A missing step gives -1, which is
        // below at and fails; max then keeps at where it was, so the remaining steps are still
        // checked from there.
        const qsizetype found = out.indexOf(QLatin1String(step), at);
        EXPECT_GE(found, at) << step << " missing or out of order in:\n" << out.toStdString();
        at = std::max(at, found);
    }

    // The process object keeps its environment, so this run is headless too. The file was never
    // created, and the program must end with status 1 and name the demo-db command.
    run.start(besideTest("tavro-host"), {"--db", keep.filePath("missing.db")});
    ASSERT_TRUE(run.waitForFinished(-1));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains("demo-db --out"));
}
