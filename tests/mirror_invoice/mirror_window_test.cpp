// The host's mirror-invoice window: tick an invoice, choose a layout, press
// print; the pick lands in CLAUSULA_IN and the plug-in's export prints it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "host/demo/demo_data.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_window.h"
#include "host/routines/connection_setup.h"
#include "mirror_invoice/mirror_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/scripted_dialogs.h"

namespace tavro::test {
namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "test_mirror_invoice";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
    if (!app)
        app = new QApplication(argc, argv);
    return *app;
}

TEST(MirrorWindow, PrintsTheTickedInvoiceWithTheChosenLayout)
{
    application();
    QTemporaryDir dir;
    tavro::host::demo::DemoOptions options;
    options.invoices = 12;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    tavro::host::demo::createDemoDatabase(path, options);

    tavro::db::Session& session = tavro::db::Session::defaultSession();
    tavro::host::routines::installConnectionSetup(session);
    tavro::db::Database host(session, QStringLiteral("Host_Data"));
    host.setParams({QStringLiteral("DATABASE NAME=") + path});
    host.open();
    {
        tavro::host::mirror::PluginLibrary plugin;
        plugin.dbSync(host.handle());
        tavro::host::mirror::MirrorInvoiceWindow window(QStringLiteral("Host_Data"), plugin);

        auto* list = window.findChild<QTableWidget*>(QStringLiteral("G_Notas"));
        auto* layout = window.findChild<QComboBox*>(QStringLiteral("CB_Layout"));
        auto* preview = window.findChild<QCheckBox*>(QStringLiteral("CK_Preview"));
        auto* print = window.findChild<QPushButton*>(QStringLiteral("B_Imprimir"));
        ASSERT_TRUE(list && layout && preview && print);
        ASSERT_GT(list->rowCount(), 2);

        // Tick the third invoice of the list; print it with Telvo to a dump.
        const double key = list->item(2, 0)->data(Qt::UserRole).toDouble();
        const QString number = list->item(2, 1)->text();
        list->item(2, 0)->setCheckState(Qt::Checked);
        layout->setCurrentIndex(layout->findData(QStringLiteral("telvo")));
        ScopedDialogs dialogs;
        tavro::ui::PrintTarget target;
        target.outputFile = dir.filePath(QStringLiteral("out.json"));
        dialogs->printAnswers.push_back(target);
        print->click();

        ASSERT_EQ(dialogs->asked.size(), 1u);  // the print dialog, no error message
        const QStringList lines = dumpLinesFromFile(target.outputFile);
        EXPECT_EQ(region(lines, 1, 1, 1),
                  QStringList{QStringLiteral("1|1|127|8|%1").arg(number.rightJustified(6, u'0'))});
        EXPECT_TRUE(region(lines, 2, 1, 999).isEmpty());
        EXPECT_EQ(window.form().RDprint.TamanhoQteLinhas, 100);

        tavro::db::Query picked(QStringLiteral("Host_Data"));
        picked.setSql(QStringLiteral("SELECT NUMERO FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1"));
        picked.open();
        ASSERT_EQ(picked.recordCount(), 1);
        EXPECT_EQ(picked.fieldByName(QStringLiteral("NUMERO")).asFloat(), key);
    }
    host.close();
}

}  // namespace
}  // namespace tavro::test
