// The host's mirror-invoice window names the company it lists, lets another
// be picked, takes up the company's layout (or the one last chosen for it),
// and is wide enough to show every column of the list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "host/demo/demo_data.h"
#include "host/mirror_window/mirror_host.h"
#include "host/mirror_window/mirror_window.h"
#include "host/routines/connection_setup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "support/qt_app.h"
#include "support/widget_driver.h"

namespace tavro::test {
namespace {

// Reads the name from the table itself, so the window's label is checked against the data and not
// against its own lookup.
QString companyName(double code)
{
    db::Query q(QStringLiteral("Host_Data"));
    q.setSql(QStringLiteral("SELECT RAZAO_SOCIAL FROM TAVRO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :C"));
    q.paramByName(QStringLiteral("C")).setFloat(code);
    q.open();
    return q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
}

// The steps build on one another in a single window: the starting company, the default layouts of
// the others, then a remembered choice. That choice comes after the loop because it changes what
// company 2 shows from then on.
TEST(MirrorWindowCompany, PickACompanyItsLayoutFollowsAndEveryColumnShows)
{
    // Qt needs its application object before the first widget is created.
    qtApp();
    QTemporaryDir dir;
    host::demo::DemoOptions options;
    options.invoices = 150;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    host::demo::createDemoDatabase(path, options);
    host::routines::installConnectionSetup(db::Session::defaultSession());
    db::Database hostData(db::Session::defaultSession(), QStringLiteral("Host_Data"));
    hostData.setParams({QStringLiteral("DATABASE NAME=") + path});
    hostData.open();
    {
        // The inner block makes the window go first, then the plug-in it was given, and both
        // before hostData is closed at the end.
        host::mirror::PluginLibrary plugin;
        plugin.dbSync(hostData.handle());
        host::mirror::MirrorInvoiceWindow window(QStringLiteral("Host_Data"), plugin);
        auto* company = window.findChild<QComboBox*>(QStringLiteral("CB_Empresa"));
        auto* layout = window.findChild<QComboBox*>(QStringLiteral("CB_Layout"));
        auto* list = window.findChild<QTableWidget*>(QStringLiteral("G_Notas"));
        // findChild() returns null when no child has that name and type, so this stops the test
        // before the pointers are used.
        ASSERT_TRUE(company && layout && list);
        EXPECT_GE(company->count(), 5);

        // The session's company, named; its own layout.
        EXPECT_EQ(window.company(), 1);
        EXPECT_TRUE(company->currentText().contains(companyName(1))) << company->currentText().toStdString();
        EXPECT_EQ(layout->currentData().toString(), QStringLiteral("quenalo"));

        // Collects the distinct company codes of the rows behind the list by walking the form's
        // own query, then puts the cursor back on the first row.
        auto listedCompanies = [&window] {
            std::set<double> codes;
            db::Query& q = window.form().Q_Nota_Saida;
            for (q.first(); !q.eof(); q.next())
                codes.insert(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
            q.first();
            return codes;
        };
        // Company 1 is left out because it was checked above as the starting one.
        const struct {
            double code;
            const char* layout;
        } companies[] = {{2, "durmanto"}, {3, "borquel"}, {4, "sandoriven"}, {5, "telvo"}};
        for (const auto& c : companies) {
            // The combo box signals the change during this call, so the window has already
            // followed when the next line looks at it.
            company->setCurrentIndex(company->findData(c.code));
            EXPECT_EQ(window.company(), c.code);
            EXPECT_TRUE(company->currentText().contains(companyName(c.code)));
            EXPECT_EQ(layout->currentData().toString(), QString::fromLatin1(c.layout)) << c.code;
            ASSERT_GT(list->rowCount(), 0) << c.code;
            // Equality with a set of one shows that no other company's invoice slipped in, not
            // merely that this company's are there.
            EXPECT_EQ(listedCompanies(), std::set<double>{c.code});
        }

        // A layout chosen for a company is the one it comes back with.
        company->setCurrentIndex(company->findData(2.0));
        // telvo differs from durmanto, which the loop found for company 2, so seeing telvo again
        // later can't be the default. The visit to company 1 in between shows that its own layout
        // was not affected.
        layout->setCurrentIndex(layout->findData(QStringLiteral("telvo")));
        company->setCurrentIndex(company->findData(1.0));
        EXPECT_EQ(layout->currentData().toString(), QStringLiteral("quenalo"));
        company->setCurrentIndex(company->findData(2.0));
        EXPECT_EQ(layout->currentData().toString(), QStringLiteral("telvo"));

        // Shown at its own size, every column is whole, the amounts last.
        showActive(&window);
        // Pending layout and resize events have to be handled before positions and scroll ranges
        // mean anything.
        QCoreApplication::processEvents();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
        QHeaderView* header = list->horizontalHeader();
        const int last = list->columnCount() - 1;
        // Position plus width is the column's right edge: a column starting at 700 and 90 wide
        // ends at 790 and fits a viewport of 800.
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), list->viewport()->width());
        int widest = 0;
        // Measures the longest text of the last column in pixels with the list's font, since a
        // column can be inside the viewport and still cut off its text.
        for (int row = 0; row < list->rowCount(); ++row)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row, last)->text()));
        EXPECT_GE(header->sectionSize(last), widest);
    }
    hostData.close();
}

}  // namespace
}  // namespace tavro::test
