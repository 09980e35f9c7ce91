// The host's mirror-invoice window: tick an invoice, choose a layout, press
// print; the pick lands in CLAUSULA_IN and the plug-in's export prints it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

#include "host/demo/demo_data.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_window.h"
#include "host/routines/connection_setup.h"
#include "mirror_invoice/mirror_fixture.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

namespace tavro::test {
namespace {

// A demo database of that many invoices in a folder of its own, open as the
// host's Host_Data with the host's connection set-up.
struct DemoHost {
    // Leaves the host open and ready for a window. The set-up is installed ahead of open(), and
    // the demo file exists before the connection is pointed at it.
    explicit DemoHost(int invoices)
    {
        tavro::host::demo::DemoOptions options;
        options.invoices = invoices;
        const QString path = dir.filePath(QStringLiteral("demo.db"));
        tavro::host::demo::createDemoDatabase(path, options);
        tavro::host::routines::installConnectionSetup(tavro::db::Session::defaultSession());
        host.setParams({QStringLiteral("DATABASE NAME=") + path});
        host.open();
    }
    // Closes the connection explicitly before the members go. host is declared after dir, so it is
    // destroyed first and the folder is removed once nothing has the file open.
    ~DemoHost() { host.close(); }
    // One object owns the folder and the connection, and its destructor closes and removes them,
    // so it must not be duplicated.
    DemoHost(const DemoHost&) = delete;
    DemoHost& operator=(const DemoHost&) = delete;

    QTemporaryDir dir;
    tavro::db::Database host{tavro::db::Session::defaultSession(), QStringLiteral("Host_Data")};
};

// Goes the whole way a user would, from tick to print, and then checks both ends: the dump that
// was printed and the selection left in the database.
TEST(MirrorWindow, PrintsTheTickedInvoiceWithTheChosenLayout)
{
    qtApp();
    DemoHost demo(40);
    {
        // This block ends the window and the plug-in while the connection in demo is still open.
        tavro::host::mirror::PluginLibrary plugin;
        plugin.dbSync(demo.host.handle());
        tavro::host::mirror::MirrorInvoiceWindow window(QStringLiteral("Host_Data"), plugin);

        auto* list = window.findChild<QTableWidget*>(QStringLiteral("G_Notas"));
        auto* layout = window.findChild<QComboBox*>(QStringLiteral("CB_Layout"));
        auto* preview = window.findChild<QCheckBox*>(QStringLiteral("CK_Preview"));
        auto* print = window.findChild<QPushButton*>(QStringLiteral("B_Imprimir"));
        ASSERT_TRUE(list && layout && preview && print);
        // With more than two rows, some invoices stay unticked, so finding one picked row later
        // means something.
        ASSERT_GT(list->rowCount(), 2);

        // Tick an invoice that fits one Telvo page; print it with Telvo to a dump.
        int row = 0;
        // Column 4 holds the item count. The search passes over invoices with more than 20 items
        // and ends at rowCount() if none is small enough, which the assertion below reports.
        while (row < list->rowCount() && list->item(row, 4)->text().toInt() > 20)
            ++row;
        ASSERT_LT(row, list->rowCount());
        // Two different identities: the database key, hidden in the user data of column 0, is what
        // the selection stores, while the number shown in column 1 is what appears on paper.
        const double key = list->item(row, 0)->data(Qt::UserRole).toDouble();
        const QString number = list->item(row, 1)->text();
        list->item(row, 0)->setCheckState(Qt::Checked);
        layout->setCurrentIndex(layout->findData(QStringLiteral("telvo")));
        // The scripted dialogs and the queued answer must be in place before the click, because
        // click() runs the whole print before it returns and the print dialog asks its question
        // during that time.
        ScopedDialogs dialogs;
        tavro::ui::PrintTarget target;
        target.outputFile = demo.dir.filePath(QStringLiteral("out.json"));
        dialogs->printAnswers.push_back(target);
        print->click();

        ASSERT_EQ(dialogs->asked.size(), 1u);  // the print dialog, no error message
        const QStringList lines = dumpLinesFromFile(target.outputFile);
        // The first row of the page must hold this one text and nothing else. The number is padded
        // with zeros to six digits, so invoice 123 is expected as 000123.
        EXPECT_EQ(region(lines, 1, 1, 1),
                  QStringList{QStringLiteral("1|1|127|8|%1").arg(number.rightJustified(6, u'0'))});
        // No text on page 2 confirms that the invoice fitted on one page.
        EXPECT_TRUE(region(lines, 2, 1, 999).isEmpty());
        EXPECT_EQ(window.form().RDprint.TamanhoQteLinhas, 100);

        // Reads the selection back from the table itself. A count of one rules out both leftover
        // keys and unticked invoices in it.
        tavro::db::Query picked(QStringLiteral("Host_Data"));
        picked.setSql(QStringLiteral("SELECT NUMERO FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1"));
        picked.open();
        ASSERT_EQ(picked.recordCount(), 1);
        EXPECT_EQ(picked.fieldByName(QStringLiteral("NUMERO")).asFloat(), key);
    }
}

// The list holds the session's company's invoices issued within the dates,
// each with its number of items; typing other dates narrows it.
TEST(MirrorWindow, ListsTheSessionCompanysInvoicesWithinTheDatesWithTheirItemCount)
{
    // The expected list is worked out from the raw tables first, without the window's own query,
    // and then compared before and after the dates are changed.
    qtApp();
    DemoHost demo(60);
    {
        // Copies a whole result into memory as rows of values, so nothing depends on the query
        // once it returns. Callers address columns by their position in the SELECT.
        const auto all = [](const QString& sql) {
            tavro::db::Query q(QStringLiteral("Host_Data"));
            q.setSql(sql);
            q.open();
            std::vector<std::vector<QVariant>> rows;
            for (q.first(); !q.eof(); q.next()) {
                std::vector<QVariant> row;
                for (int c = 0; c < q.fieldCount(); ++c)
                    row.push_back(q.field(c).value());
                rows.push_back(row);
            }
            return rows;
        };
        // Product and service items are added to the same count: an invoice with three products
        // and one service has 4. An invoice with neither gets no entry here.
        std::map<double, int> items;
        for (const auto& row : all(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_VEN.ITEM_SAIDA_PRODUTO")))
            ++items[row[0].toDouble()];
        for (const auto& row : all(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA FROM TAVRO_MAT.ITEM_NOTA_SERVICO")))
            ++items[row[0].toDouble()];
        // Asks the database which company the session works for, so the test does not rely on a
        // fixed code.
        const double company =
            all(QStringLiteral("SELECT TAVRO.PKG_TAVRO.Get_Empresa FROM DUAL")).front().front().toDouble();
        struct Invoice {
            double key;
            QDate issued;
        };
        std::vector<Invoice> ours;
        bool others = false;
        for (const auto& row : all(QStringLiteral("SELECT SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, DATA_EMISSAO"
                                                  "  FROM TAVRO_MAT.NOTA_SAIDA"))) {
            // Comparing doubles exactly is fine for whole-number codes like these. The time of day
            // is dropped because the date filter works in days.
            if (row[1].toDouble() == company)
                ours.push_back({row[0].toDouble(), row[2].toDateTime().date()});
            else
                others = true;
        }
        ASSERT_TRUE(others);  // otherwise the company filter would go unseen
        // Enough invoices that some should be left once the earliest and latest days are cut off;
        // the last check of the test confirms it.
        ASSERT_GT(ours.size(), 4u);
        // Puts the earliest date in front and the latest at the back, which is all the code below
        // relies on. Invoices of the same day may come in any order, as the comparison is by key.
        std::sort(ours.begin(), ours.end(), [](const Invoice& a, const Invoice& b) { return a.issued < b.issued; });

        tavro::host::mirror::PluginLibrary plugin;
        plugin.dbSync(demo.host.handle());
        tavro::host::mirror::MirrorInvoiceWindow window(QStringLiteral("Host_Data"), plugin);
        auto* list = window.findChild<QTableWidget*>(QStringLiteral("G_Notas"));
        auto* from = window.findChild<QDateEdit*>(QStringLiteral("DE_From"));
        auto* to = window.findChild<QDateEdit*>(QStringLiteral("DE_To"));
        ASSERT_TRUE(list && from && to);
        ASSERT_EQ(list->horizontalHeaderItem(4)->text(), QStringLiteral("Itens"));
        window.show();
        // Keyboard focus and key clicks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Reads the table afresh at each call. Being keyed by invoice, the result does not depend
        // on the order of the rows in the list.
        const auto listed = [&] {
            std::map<double, QString> shown;
            for (int r = 0; r < list->rowCount(); ++r)
                shown[list->item(r, 0)->data(Qt::UserRole).toDouble()] = list->item(r, 4)->text();
            return shown;
        };
        // Both dates are included. An invoice without items is looked up in items too, which
        // creates a 0 for it, so the list has to show "0" and not a blank.
        const auto expected = [&](const QDate& first, const QDate& last) {
            std::map<double, QString> want;
            for (const Invoice& i : ours)
                if (i.issued >= first && i.issued <= last)
                    want[i.key] = QString::number(items[i.key]);
            return want;
        };
        // At first: every invoice of the company.
        EXPECT_EQ(listed(), expected(ours.front().issued, ours.back().issued));

        // Step the days with the arrow keys: one day later from, one day
        // earlier to; the first and the last invoice drop out.
        ASSERT_LT(ours.front().issued.day(), ours.front().issued.daysInMonth());
        // One arrow key changes the day alone and does not carry into the month. From the 31st a
        // step up could not reach the 1st, so the first date must not end its month and the last
        // must not begin one.
        ASSERT_GT(ours.back().issued.day(), 1);
        // The dates the key presses must produce: with invoices from 3 to 28 March, the range
        // becomes 4 to 27 March.
        const QDate first = ours.front().issued.addDays(1);
        const QDate last = ours.back().issued.addDays(-1);
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Up);
        to->setFocus();
        QTest::keyClick(to, Qt::Key_Down);
        // Checked before the list, so a key press that went astray is reported as such and not as
        // a wrong filter.
        ASSERT_EQ(from->date(), first);
        ASSERT_EQ(to->date(), last);
        EXPECT_EQ(listed(), expected(first, last));
        // Two empty maps would also compare equal, so this makes sure the narrowed range still
        // lists something.
        EXPECT_FALSE(listed().empty());
    }
}

}  // namespace
}  // namespace tavro::test
