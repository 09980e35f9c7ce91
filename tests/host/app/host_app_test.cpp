// The reference host's side: one loader for every export, a main window that
// opens the mirror-invoice window and shows what the exports raise; without a
// display it runs the load, sync and exit path alone.
#include "host/app/main_window.h"
#include "host/plugin/plugin_library.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "host/demo/demo_data.h"
#include "host/mirror_window/mirror_window.h"
#include "platform/db/database.h"
#include "support/host_db_fixture.h"
#include "support/qt_app.h"
#include "support/qt_printers.h"
#include "support/scripted_dialogs.h"

using namespace tavro;

namespace {

// Resolves a path against the directory of the running test binary, read from the Linux /proc
// link, so the working directory does not matter. From /b/tests, "../lib/x.so" becomes
// /b/lib/x.so; cleanPath folds the "..", which lets the result be compared as text.
QString besideTest(const QString& relative)
{
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    return QDir::cleanPath(QDir(exe.absolutePath()).filePath(relative));
}

// The host routines go on the default session once per test program.
bool hooksInstalled = false;

}  // namespace

TEST(HostApp, SessionRowsAndSyncThroughTheLoadedPlugin)
{
    // exchange returns the old flag and sets it, so the first user passes true and later ones
    // false. Tests may run alone or in another order, so whichever comes first has to do the
    // installation.
    test::HostDb host(db::Session::defaultSession(), !std::exchange(hooksInstalled, true));
    {
        // The inner block unloads the plug-in while the host database is still open, and lets the
        // check after it see what unloading did.
        host::plugin::PluginLibrary plugin(besideTest("../lib/libtavro_plugin.so"));
        EXPECT_EQ(plugin.path(), besideTest("../lib/libtavro_plugin.so"));
        const auto sessionRows =
            host::plugin::storeSessionRows(*host.connection(), {"DATABASE NAME=" + host.path(), "LANGUAGE=3",
                                                                "DEFAULT COMPANY=12", "EMPTY=", "NO EQUALS"});
        // A row is named by the text before the equals sign, behind the prefix. An empty value
        // still gets a row, and an entry without a sign is stored under its whole text.
        EXPECT_EQ(host.sessionRowNames(), QStringList({"*BDE*DATABASE NAME", "*BDE*LANGUAGE", "*BDE*DEFAULT COMPANY",
                                                       "*BDE*EMPTY", "*BDE*NO EQUALS"}));
        plugin.dbSync(host.connection());
        db::Database* database1 = db::Session::defaultSession().findDatabase("Data_Base");
        ASSERT_NE(database1, nullptr);
        // The parameters come back from name and value pairs, so "NO EQUALS" returns as "NO
        // EQUALS=": an absent sign and an empty value can no longer be told apart.
        EXPECT_EQ(database1->params(), QStringList({"DATABASE NAME=" + host.path(), "LANGUAGE=3", "DEFAULT COMPANY=12",
                                                    "EMPTY=", "NO EQUALS="}));
        // The sync uses the rows up, so none are left for a later one to read.
        EXPECT_TRUE(host.sessionRowNames().isEmpty());
    }
    // LibExit ran when the plug-in was unloaded.
    EXPECT_EQ(db::Session::defaultSession().findDatabase("Data_Base"), nullptr);
}

TEST(HostApp, LoadingAMissingLibraryFailsWithItsPath)
{
    const QString path = besideTest("no-such-plugin.so");
    try {
        host::plugin::PluginLibrary plugin(path);
        // Reached only if the constructor does not throw. An exception of another type passes the
        // handler and fails the test as well.
        FAIL() << "loaded a library that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("cannot load the plug-in " + path)) << e.what();
    }
}

TEST(HostApp, MenuEntriesCallTheScreenOpenTheMirrorWindowAndShowErrors)
{
    test::qtApp();
    test::ScopedDialogs dialogs;
    std::vector<std::string> calls;
    bool mirrorFails = true;
    host::app::PluginCalls fake{[&](bool modal) {
                                    calls.push_back(modal ? "consulta modal" : "consulta");
                                    throw std::runtime_error("consulta failed");
                                },
                                [&]() -> std::unique_ptr<QWidget> {
                                    calls.push_back("mirror window");
                                    if (mirrorFails)
                                        throw std::runtime_error("mirror failed");
                                    auto w = std::make_unique<QWidget>();
                                    w->setObjectName("FakeMirror");
                                    return w;
                                },
                                "plugin.so"};
    host::app::HostMainWindow window(fake, "host.db");
    struct Entry {
        const char* action;
        std::vector<std::string> calls;
    };
    // The mirror window is built once: the second trigger shows the same one.
    const Entry entries[] = {
        {"ConsultaNotaSaidaModal", {"consulta modal"}},
        {"ConsultaNotaSaidaModeless", {"consulta modal", "consulta"}},
        {"EspelhoNotaSaida", {"consulta modal", "consulta", "mirror window"}},
        {"EspelhoNotaSaida", {"consulta modal", "consulta", "mirror window", "mirror window"}},
        {"EspelhoNotaSaida", {"consulta modal", "consulta", "mirror window", "mirror window"}},
    };
    // The recorded calls pile up over the whole loop, so each entry expects the full history and
    // not just its own call.
    for (const auto& e : entries) {
        auto* action = window.findChild<QAction*>(e.action);
        ASSERT_NE(action, nullptr) << e.action;
        action->trigger();
        EXPECT_EQ(calls, e.calls) << e.action;
        // The first mirror trigger throws, and clearing the flag lets the second one build the
        // window. A failure is therefore not remembered, while the third trigger adds no call
        // because the window exists by then.
        if (calls.back() == "mirror window")
            mirrorFails = false;
    }
    ASSERT_NE(window.mirrorWindow(), nullptr);
    EXPECT_EQ(window.mirrorWindow()->objectName(), "FakeMirror");
    // A child widget is normally drawn inside its parent. The mirror has to be a window of its own
    // and still belong to the main window, which then deletes it.
    EXPECT_TRUE(window.mirrorWindow()->isWindow());
    EXPECT_EQ(window.mirrorWindow()->parent(), &window);
    // No print export is offered beside the mirror window any more.
    EXPECT_EQ(window.findChild<QAction*>("ex_impressao_nota_espelho_quenalo"), nullptr);
    const auto messages = dialogs->messages();
    // Two failed query calls and one failed mirror call make three messages, in trigger order, so
    // index 2 is the mirror's.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, QStringLiteral("consulta failed"));
    EXPECT_EQ(messages[2].text, QStringLiteral("mirror failed"));
    EXPECT_EQ(messages[2].type, ui::MessageType::Error);
}

// With the real plug-in: the query screen's error is a readable message and
// the print menu opens the mirror window listing the host's invoices.
TEST(HostApp, MainWindowOnTheLoadedPlugin)
{
    test::qtApp();
    QTemporaryDir dir;
    host::demo::DemoOptions options;
    // Enough for the session's company to have invoices in the mirror window.
    options.invoices = 40;
    const QString path = dir.filePath("demo.db");
    host::demo::createDemoDatabase(path, options);
    db::Session& session = db::Session::defaultSession();
    // This test opens its database without the HostDb fixture, so it installs the setup itself
    // unless an earlier test already has, and does so before the connection is opened.
    if (!std::exchange(hooksInstalled, true))
        host::routines::installConnectionSetup(session);
    // The same name goes to PluginCalls::of below; the two must match for the window's calls to
    // find this database.
    db::Database hostDb(session, "Host_Data");
    hostDb.setParams({"DATABASE NAME=" + path});
    hostDb.open();
    {
        // Destruction runs backwards through this block: the window goes first, then the plug-in
        // whose calls it holds. The host database is closed only after both.
        host::plugin::PluginLibrary plugin(besideTest("../lib/libtavro_plugin.so"));
        plugin.dbSync(hostDb.handle());
        test::ScopedDialogs dialogs;
        host::app::HostMainWindow window(host::app::PluginCalls::of(plugin, "Host_Data"), path);
        // The modal query screen opens on the session's company; closing it
        // returns to the host.
        QString seenCaption, seenCompany;
        QTimer closer;
        // Triggering the modal screen does not return until the screen closes, so the test looks
        // at it from a timer that fires inside the screen's own event loop. Waiting for it to be
        // the active modal widget avoids closing it before it is fully up.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "F_Consulta_Nota_Saida" && w->isVisible() &&
                    QApplication::activeModalWidget() == w) {
                    seenCaption = w->windowTitle();
                    seenCompany = w->findChild<QLineEdit*>("edEmpresa")->text();
                    w->close();
                }
        });
        closer.start(50);
        window.findChild<QAction*>("ConsultaNotaSaidaModal")->trigger();
        closer.stop();
        // The strings stay empty if the screen never appeared, so these checks also prove that it
        // opened.
        EXPECT_EQ(seenCaption, QStringLiteral("Consulta Notas Fiscais"));
        EXPECT_FALSE(seenCompany.isEmpty());
        EXPECT_TRUE(dialogs->messages().empty());

        window.findChild<QAction*>("EspelhoNotaSaida")->trigger();
        EXPECT_EQ(dialogs->messages().size(), 0u);
        // The cast gives null for any other widget type, so this also checks that the real mirror
        // window was built.
        auto* mirror = qobject_cast<host::mirror::MirrorInvoiceWindow*>(window.mirrorWindow());
        ASSERT_NE(mirror, nullptr);
        EXPECT_TRUE(mirror->isVisible());
        auto* list = mirror->findChild<QTableWidget*>("G_Notas");
        ASSERT_NE(list, nullptr);
        EXPECT_GT(list->rowCount(), 0);
    }
    hostDb.close();
}

TEST(HostApp, HeadlessRunLoadsSyncsAndExits)
{
    QString dbPath;
    QTemporaryDir keep;
    {
        // A session of its own keeps this test away from the default session and its flag. The
        // database is copied out so that it outlives the fixture, which is gone before the program
        // starts.
        db::Session session;
        test::HostDb host(session);
        ASSERT_TRUE(QFile::copy(host.path(), keep.filePath("host.db")));
        dbPath = keep.filePath("host.db");
    }
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both display variables gone there is no screen to connect to. The platform variable
    // goes too, because a value inherited from the test run could still select a Qt platform.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(env);
    run.start(besideTest("tavro-host"), {"--db", dbPath, "--language", "2"});
    // Waits without a time limit; false here means that the program did not start.
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const char* steps[] = {"running headless", "opened host database",
                           " invoices)",       "stored 3 session parameters",
                           "loaded plug-in",   "DBSync",
                           "LibExit",          "unloaded"};
    qsizetype at = 0;
    // Each search begins where the last step was found, so a step printed too early counts as
    // missing. For a missing step indexOf gives -1, and max then keeps the old position, so the
    // remaining steps are still checked properly.
    for (const char* step : steps) {
        const qsizetype found = out.indexOf(QLatin1String(step), at);
        EXPECT_GE(found, at) << step << " missing or out of order in:\n" << out.toStdString();
        at = std::max(at, found);
    }

    // The same process object is started again and keeps the environment without a display. A
    // missing database ends with code 1 and a hint at the command that creates one.
    run.start(besideTest("tavro-host"), {"--db", keep.filePath("missing.db")});
    ASSERT_TRUE(run.waitForFinished(-1));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains("demo-db --out"));
}
