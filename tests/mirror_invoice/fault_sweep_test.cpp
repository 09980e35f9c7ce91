// Every statement and every fetch of a print run of each layout is made to
// fail in turn: each time the error reaches the caller unchanged, the job is
// discarded (a previous output stays, no temporary is left), the printer is
// free again and the next print works.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"
#include "mirror_invoice/layout_print_fixture.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace tavro::test::layouts {
namespace {

// Runs every layout against a connection that can be told to fail at its n-th statement or n-th
// fetch. A clean print first counts both, then one print is made for each possible failure, and a
// last clean print is compared with the first. The parameter names the layout routine; the fixture
// keeps the window, the output path and the counts of the latest print. Because one window serves
// all prints of a test, anything a failed job left behind would disturb the next one.
struct LayoutCase {
    const char* name;
    LayoutRoutine routine;
};

// Holds two invoices with items, a two-line observation and a discount each, so that a print also
// passes through the layouts' optional queries and moves from one invoice to the next.
class PrintFaultSweep : public MirrorLayoutTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override
    {
        MirrorLayoutTest::SetUp();
        for (double key : {1.0, 2.0}) {
            db.insertInvoice(key, 100 + key, {{"FRETE", 150}});
            uniformItems(key, 3);
            db.insertObservation(key, int(key), 2, QStringLiteral("LINHA UM\r\nLINHA DOIS"), 12.5);
            db.insertDiscount(key, int(key), "PR", 5);
        }
        db.pick({1, 2});
        // Created once and reused by every print of the test, which is what lets the sweep notice
        // a printer left open.
        window = std::make_unique<MirrorWindow>();
        output = dir.filePath(QStringLiteral("job.json"));
    }

    // The live connection behind the test database. Faults are set on it and not on a copy, so
    // they hit the statements the layout runs.
    tavro::db::Connection& connection() { return *db.database().handle(); }

    // One print into the JSON file; the error's text, empty when it printed.
    QString printOnce(const tavro::db::FaultPlan& plan)
    {
        // The dialog's answer is queued before the routine starts, as the routine asks for the
        // target while it runs.
        tavro::ui::PrintTarget target;
        target.outputFile = output;
        dialogs->printAnswers.push_back(target);
        connection().injectFaults(plan);
        QString error;
        try {
            // Only database errors become text. Any other exception leaves this function and fails
            // the test, since the layouts are expected to pass the error on as it is.
            GetParam().routine(window->variable);
        } catch (const tavro::db::DatabaseError& e) {
            error = QString::fromUtf8(e.what());
        }
        // Read before the plan is cleared, so the numbers belong to this print. An empty plan
        // counts as well, which is how the totals are found.
        counts = connection().faultCounts();
        connection().clearFaults();
        // A print that fails early may not have asked for its target; an answer left in the queue
        // would be taken by the next print.
        dialogs->printAnswers.clear();
        return error;
    }

    // Gives each failing print something to destroy. The text is not a valid dump, so it cannot be
    // mistaken for printed output.
    void writePrevious()
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("previous output");
    }

    QByteArray outputBytes()
    {
        QFile file(output);
        // The marker tells a deleted output from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Sweeps one kind of fault over 1..total.
    void sweep(int total, bool statements)
    {
        // Numbers start at 1 and include the total, so the very last statement or fetch fails too.
        for (int n = 1; n <= total; ++n) {
            SCOPED_TRACE((statements ? "statement " : "fetch ") + std::to_string(n));
            writePrevious();
            // The conditional below chooses which of the two members is set, leaving the other at
            // its default; only one fault is active in each print.
            tavro::db::FaultPlan plan;
            (statements ? plan.failStatement : plan.failFetch) = n;
            const QString error = printOnce(plan);
            // For the third statement this is the injected message followed by "at statement 3".
            // The number proves that the intended fault was met and not an earlier or different
            // one.
            const QString expected = QStringLiteral("%1 at %2 %3")
                                         .arg(tavro::db::kInjectedFaultMessage, statements ? "statement" : "fetch")
                                         .arg(n);
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            EXPECT_EQ(outputBytes(), "previous output");
            // Hidden files are listed too, so a temporary with a leading dot would also be seen
            // beside job.json.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"job.json"});
            EXPECT_FALSE(window->form->RDprint.isOpen());
            // The failed print must not leave a transaction open on the connection the next round
            // uses.
            EXPECT_FALSE(connection().driver().inTransaction());
        }
    }

    QString output;
    tavro::db::FaultCounts counts;
};

TEST_P(PrintFaultSweep, EveryStatementAndFetchFailsCleanly)
{
    // A clean run first: how many statements and fetches a print takes.
    ASSERT_EQ(printOnce({}), QString());
    // Read into memory now, because the sweep overwrites the same path.
    const QStringList good = dumpLinesFromFile(output);
    ASSERT_FALSE(good.isEmpty());
    // A copy: counts is replaced by every further print.
    const tavro::db::FaultCounts total = counts;
    // With a total of zero the sweep would run no round and pass without having tested anything.
    ASSERT_GT(total.statements, 0);
    ASSERT_GT(total.fetches, 0);

    sweep(total.statements, true);
    sweep(total.fetches, false);

    // The window prints again as before (Durmanto's clock aside).
    ASSERT_EQ(printOnce({}), QString());
    // One cell, row 20 column 152, changes with the time of day. It is taken out of both dumps,
    // whichever layout is running.
    const auto withoutClock = [](const QStringList& lines) {
        return only(lines, [](const Placed& p) { return !(p.row == 20 && p.column == 152); });
    };
    // Not sorted, so the last print must also give its lines in the same order as the first.
    EXPECT_EQ(withoutClock(dumpLinesFromFile(output)).join(u'\n').toStdString(),
              withoutClock(good).join(u'\n').toStdString());
}

// Each layout becomes a test of its own with a fresh database and window, so a failure in one does
// not spread to the others.
INSTANTIATE_TEST_SUITE_P(Layouts, PrintFaultSweep,
                         ::testing::Values(LayoutCase{"Quenalo", tavro::mirror_invoice::ImpressaoNotaEspelhoQuenalo},
                                           LayoutCase{"Durmanto", tavro::mirror_invoice::ImpressaoNotaEspelhoDurmanto},
                                           LayoutCase{"Borquel", tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel},
                                           LayoutCase{"Sandoriven",
                                                      tavro::mirror_invoice::ImpressaoNotaEspelhoSandoriven},
                                           LayoutCase{"Telvo", tavro::mirror_invoice::ImpressaoNotaEspelhoTelvo}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavro::test::layouts
