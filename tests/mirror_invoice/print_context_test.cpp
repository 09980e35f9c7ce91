// The shared run of a mirror print and its text helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/mirror_fixture.h"
#include "mirror_invoice/mirror_print_context.h"
#include "platform/textprinter/delivery.h"
#include "platform/textprinter/text_printer_error.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "support/statements.h"

namespace tavro::test {
namespace {

using tavro::mirror_invoice::AlinhaDireita;
using tavro::mirror_invoice::formatCustomerDocument;
using tavro::mirror_invoice::ImprimeLinhas;
using tavro::mirror_invoice::MirrorPrintOptions;
using tavro::mirror_invoice::MirrorPrintRun;
using tavro::mirror_invoice::printMirrorInvoices;
using tavro::textprinter::TextPrinterOutput;
using tavro::textprinter::TRDprint;

// --- ImprimeLinhas ---------------------------------------------------------------

struct LinesCase {
    // Becomes the last part of the test name, so it must be unique and consist of letters and
    // digits, as googletest requires.
    const char* name;
    QString text;
    QStringList printed;  // "row|text" at column 9
    // The row counter after the call, which starts at 30. It stays on the last printed line unless
    // the text ends in a break: PRIMEIRA leaves 30, but PRIMEIRA with a break leaves 31.
    int rowAfter;
    // How far the line counter moves from its start of 4. In each case it equals the move of the
    // row.
    int linesAdded;
};

class ImprimeLinhasTest : public ::testing::TestWithParam<LinesCase> {};

// Prints each text into a memory job from row 30 at column 9, then compares the recorded texts and
// both counters, which ImprimeLinhas changes through its reference parameters.
TEST_P(ImprimeLinhasTest, PrintsOneLinePerRowAndMovesTheCounters)
{
    const LinesCase& c = GetParam();
    TRDprint printer;
    // The destination is set before the job is opened, so the test needs neither a printer nor a
    // file.
    printer.Output = TextPrinterOutput::memory();
    printer.Abrir();
    int row = 30;
    int lines = 4;
    ImprimeLinhas(printer, c.text, row, lines, 9);
    // The job is closed first and only then read back through lastJob.
    printer.Fechar();

    QStringList printed;
    // Looking at the first page is enough, since the longest case ends on row 32.
    for (const auto& t : printer.lastJob()->pages.front().texts) {
        EXPECT_EQ(t.column, 9);
        printed << QStringLiteral("%1|%2").arg(t.row).arg(t.text);
    }
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(row, c.rowAfter);
    EXPECT_EQ(lines, 4 + c.linesAdded);

    // The layouts measure a text before printing it: the measure must agree.
    const auto span = tavro::mirror_invoice::spanOfLines(c.text);
    // The two measures differ: this one counts lines that carry text, the next one counts rows
    // moved. Two lines without a final break give 2 and 1, while a single line with a final break
    // gives 1 and 1.
    EXPECT_EQ(span.printed, c.printed.size());
    EXPECT_EQ(span.advance, c.rowAfter - 30);
}

// The cases vary the line break: a pair, a lone carriage return, none at all, and one at the very
// end, which moves the row without printing a blank line. Accented letters come out as their plain
// forms.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImprimeLinhasTest,
    ::testing::Values(
        LinesCase{"TwoLines", QStringLiteral("PRIMEIRA\r\nSEGUNDA"), {"30|PRIMEIRA", "31|SEGUNDA"}, 31, 1},
        LinesCase{"OneLineWithBreak", QStringLiteral("PRIMEIRA\r\n"), {"30|PRIMEIRA"}, 31, 1},
        LinesCase{"OneLineWithoutBreak", QStringLiteral("PRIMEIRA"), {"30|PRIMEIRA"}, 30, 0},
        LinesCase{"ThreeLines", QStringLiteral("A\r\nB\r\nC"), {"30|A", "31|B", "32|C"}, 32, 2},
        LinesCase{"AccentsRemoved", QStringLiteral("AÇÚCAR\r\nSÃO JOÃO"), {"30|ACUCAR", "31|SAO JOAO"}, 31, 1},
        LinesCase{"CarriageReturnOnly", QStringLiteral("UM\rDOIS"), {"30|UM", "31|DOIS"}, 31, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// --- AlinhaDireita and the customer document -----------------------------------------

TEST(AlinhaDireita, PadsShortTextsAndLeavesLongOnesAlone)
{
    // Five characters in a width of ten receive five blanks in front.
    EXPECT_EQ(AlinhaDireita(QStringLiteral("12,50"), 10), QStringLiteral("     12,50"));
    // Twelve characters exceed the width of ten and come back whole, so a long amount may spill
    // over its column but never loses digits.
    EXPECT_EQ(AlinhaDireita(QStringLiteral("123456789012"), 10), QStringLiteral("123456789012"));
    EXPECT_EQ(AlinhaDireita(QStringLiteral("1234567890"), 10), QStringLiteral("1234567890"));
    // Neither trims nor cuts: blanks of its own count as characters.
    EXPECT_EQ(AlinhaDireita(QStringLiteral(" 5 "), 5), QStringLiteral("   5 "));
    // A null string is treated as an empty one and gives a field of blanks only.
    EXPECT_EQ(AlinhaDireita(QString(), 3), QStringLiteral("   "));
}

TEST(Characters, CutsByOneBasedPositions)
{
    using tavro::mirror_invoice::characters;
    // The third argument is the last position, included, and not a length: 2 to 4 gives three
    // characters, where a length of 4 would give BCDE.
    EXPECT_EQ(characters(QStringLiteral("ABCDEF"), 2, 4), QStringLiteral("BCD"));
    // An end beyond the text is cut back to the last character.
    EXPECT_EQ(characters(QStringLiteral("ABCDEF"), 5, 40), QStringLiteral("EF"));
    // A start beyond the text gives an empty string, so a long text can be cut into fixed pieces
    // without first checking its length.
    EXPECT_EQ(characters(QStringLiteral("ABC"), 141, 280), QString());
}

// Type J groups 14 digits as 2, 3, 3, 4 and 2; the other types group 11 digits as 3, 3, 3 and 2.
// The digits are cut by position and the separators are written regardless, so 1234 as type J
// becomes 12.34./- rather than an error.
TEST(CustomerDocument, FollowsThePersonType)
{
    EXPECT_EQ(formatCustomerDocument(QStringLiteral("12345678000195"), QStringLiteral("J")),
              QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(formatCustomerDocument(QStringLiteral("12345678909"), QStringLiteral("F")),
              QStringLiteral("123.456.789-09"));
    // Any type but "J" reads as a natural person.
    EXPECT_EQ(formatCustomerDocument(QStringLiteral("12345678909"), QStringLiteral("E")),
              QStringLiteral("123.456.789-09"));
    // A short number leaves the later pieces empty.
    EXPECT_EQ(formatCustomerDocument(QStringLiteral("1234"), QStringLiteral("J")), QStringLiteral("12.34./-"));
}

// --- The run of one print call ---------------------------------------------------------

class PrintRunTest : public ::testing::Test {
protected:
    // Every test starts with two invoices: key 1 carries number 300 and key 2 carries number 200.
    void SetUp() override
    {
        db.insertBase();
        // Keys and numbers cross: the run orders by the printed number.
        db.insertInvoice(1, 300);
        // Since the lower key has the higher number, a run ordered by key would print 300 first
        // and be noticed.
        db.insertInvoice(2, 200);
    }

    // A layout that prints the invoice number on row 1 and counts its calls.
    tavro::mirror_invoice::MirrorInvoiceLayout numberLayout()
    {
        // The function captures this to count in the fixture, so it must not be used after the
        // test object is gone.
        return [this](MirrorPrintRun& run) {
            // Counted before anything is printed, so a layout built on this one can tell from the
            // count which invoice it is handling.
            ++calls;
            // Reads the number from the current record of the header query. The layout does not
            // move that query; the run does so between calls.
            run.window.RDprint.Imprime(1, 1,
                                       run.window.Q_Imprime_Nota.fieldByName(QStringLiteral("NOTA_SAIDA")).asString());
        };
    }

    // Members are destroyed in reverse order, so the database outlives the window whose queries
    // use it.
    MirrorDatabase db;
    MirrorWindow window;
    // Answers the dialogs from a script and records which were asked. A print dialog with no
    // scripted answer counts as cancelled, so a test that wants to print must push one first.
    ScopedDialogs dialogs;
    int calls = 0;
};

TEST_F(PrintRunTest, TwoInvoicesInNumberOrderOnePageEachWithoutATrailingPage)
{
    // Takes the keys of the invoices, not their printed numbers.
    db.pick({1, 2});
    // A target without a file accepts the dialog and leaves the destination already set on the
    // printer in force.
    dialogs->printAnswers.push_back(tavro::ui::PrintTarget{});
    window.form->RDprint.Output = TextPrinterOutput::memory();
    printMirrorInvoices(*window.form, {}, numberLayout());

    const auto& job = window.form->RDprint.lastJob();
    ASSERT_TRUE(job.has_value());
    // Number 200 is on page 1 and 300 on page 2. The texts alone show the order and that each
    // invoice starts its own page.
    EXPECT_EQ(dumpLines(*job), (QStringList{"1|1|1|0|200", "2|1|1|0|300"}));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(window.form->RDprint.isOpen());
    // The header query is closed and keeps the rebuilt statement.
    EXPECT_FALSE(window.form->Q_Imprime_Nota.active());
    const QStringList lines = window.form->Q_Imprime_Nota.sqlLines();
    // The expected clause comes from the stored statement, split into lines with empty ones
    // dropped, so that it can be compared with the end of the query's own text.
    const QStringList clause =
        QString::fromStdString(tavro::test::statementText("selecao_clausula_in")).split(u'\n', Qt::SkipEmptyParts);
    // Both sizes are asserted before the comparison, because it takes exactly the last two lines
    // of the query.
    ASSERT_EQ(clause.size(), 2);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2), clause);
}

// An empty selection is not an error: the job is opened and closed normally, and the layout is
// never called.
TEST_F(PrintRunTest, NoPickedInvoiceOpensAndClosesAnEmptyJob)
{
    db.pick({});
    dialogs->printAnswers.push_back(tavro::ui::PrintTarget{});
    window.form->RDprint.Output = TextPrinterOutput::memory();
    printMirrorInvoices(*window.form, {}, numberLayout());

    const auto& job = window.form->RDprint.lastJob();
    ASSERT_TRUE(job.has_value());
    EXPECT_FALSE(job->hasText());
    // An opened job has a page even when nothing was printed, so the page count cannot tell an
    // empty job; hasText can.
    EXPECT_EQ(job->pageCount(), 1);
    EXPECT_EQ(calls, 0);
}

TEST_F(PrintRunTest, OnlyInvoicesUnderKeyOneArePrinted)
{
    db.pick({2});
    // Files invoice key 1 under selection key 2 beside the picked invoice. If the run ignored
    // CHAVE, number 300 would be printed as well.
    db.exec(QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (1, 2)"));
    dialogs->printAnswers.push_back(tavro::ui::PrintTarget{});
    window.form->RDprint.Output = TextPrinterOutput::memory();
    printMirrorInvoices(*window.form, {}, numberLayout());
    EXPECT_EQ(dumpLines(*window.form->RDprint.lastJob()), QStringList{"1|1|1|0|200"});
}

TEST_F(PrintRunTest, CancelledPrintDialogOpensNothingAndTouchesNoQuery)
{
    db.pick({1});
    // Keeps a copy of the statement so that the test can show the cancelled run did not rebuild
    // it.
    const QStringList before = window.form->Q_Imprime_Nota.sqlLines();
    // No answer was scripted, so the dialog is cancelled. The run must ask before it opens the job
    // or changes the query.
    printMirrorInvoices(*window.form, {}, numberLayout());

    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked.front().kind, AskedDialog::Kind::Print);
    EXPECT_FALSE(window.form->RDprint.lastJob().has_value());
    EXPECT_FALSE(window.form->RDprint.isOpen());
    EXPECT_EQ(window.form->Q_Imprime_Nota.sqlLines(), before);
    EXPECT_EQ(calls, 0);
}

TEST_F(PrintRunTest, PreviewSkipsThePrintDialogAndEndsInThePreview)
{
    db.pick({1});
    std::vector<tavro::textprinter::PrintJob> previewed;
    // Setting a presenter returns the one that was in place. It is put back after the print,
    // because the setting is not part of this fixture and would otherwise reach later tests with a
    // reference to a dead local vector.
    auto previous = tavro::textprinter::setPreviewPresenter(
        [&previewed](const tavro::textprinter::PrintJob& job) { previewed.push_back(job); });
    // This switch alone decides the path: the print dialog is not asked and the finished job goes
    // to the presenter.
    window.form->RDprint.OpcoesPreview.Preview = true;
    printMirrorInvoices(*window.form, {}, numberLayout());
    tavro::textprinter::setPreviewPresenter(previous);

    EXPECT_TRUE(dialogs->asked.empty());
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(dumpLines(previewed.front()), QStringList{"1|1|1|0|300"});
}

TEST_F(PrintRunTest, ChosenFileOfThePrintDialogReceivesTheJob)
{
    db.pick({1});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.json"));
    tavro::ui::PrintTarget target;
    // No output is set on the printer here, so the file from the dialog's answer is what directs
    // the job.
    target.outputFile = path;
    dialogs->printAnswers.push_back(target);
    printMirrorInvoices(*window.form, {}, numberLayout());
    EXPECT_EQ(dumpLinesFromFile(path), QStringList{"1|1|1|0|300"});
}

TEST_F(PrintRunTest, AChosenFileOfNoKnownKindIsRefusedByName)
{
    db.pick({1});
    QTemporaryDir dir;
    // Covers both an ending that is not supported and a name without any ending.
    for (const char* name : {"job.doc", "job"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        // The exception is caught by hand because its message is checked too: it must name the
        // chosen path and list the accepted endings.
        try {
            printMirrorInvoices(*window.form, {}, numberLayout());
            ADD_FAILURE() << "printed to a file of no known kind";
        } catch (const tavro::textprinter::TextPrinterError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String(".txt, .json, .pdf or .prn"))) << e.what();
        }
        // The refusal comes before the first invoice is laid out, so no work is done for a file
        // that cannot be written.
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(window.form->RDprint.isOpen());
    }
    // Hidden files are listed as well, so a temporary file left behind would also be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The PDF of a print names the document, the invoice (or the first and last
// of several) and the layout, with the product as its creator.
TEST_F(PrintRunTest, TheJobTitleNamesTheDocumentTheInvoicesAndTheLayout)
{
    tavro::test::qtApp();  // drawing a PDF needs fonts
    QTemporaryDir dir;
    // One invoice gives the singular title with its number. Two give the plural with the range in
    // printed order, so keys 1 and 2 read 200 to 300.
    const struct {
        std::vector<double> keys;
        const char* title;
    } cases[] = {
        {{1}, "Espelho da Nota Fiscal 300 - Quenalo"},
        {{1, 2}, "Espelho das Notas Fiscais 200 a 300 - Quenalo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        db.pick(c.keys);
        const QString path = dir.filePath(QStringLiteral("job.pdf"));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        // The layout name passed here becomes the last part of the title.
        tavro::mirror_invoice::MirrorPrintOptions options;
        options.layoutName = QStringLiteral("Quenalo");
        printMirrorInvoices(*window.form, options, numberLayout());
        ASSERT_TRUE(window.form->RDprint.lastJob());
        EXPECT_EQ(window.form->RDprint.lastJob()->title.toStdString(), c.title);
        // The title is read back with the external program pdfinfo, which must be installed on the
        // test machine. If it cannot start, the wait returns false and the assertion stops the
        // test.
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {path});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // Multiline mode ties the pattern to one whole line, so a title with extra text after it
        // would not match. The title is escaped so that its characters are taken literally.
        EXPECT_TRUE(
            out.contains(QRegularExpression(QStringLiteral("^Title: +%1$").arg(QRegularExpression::escape(c.title)),
                                            QRegularExpression::MultilineOption)))
            << out.toStdString();
        EXPECT_TRUE(
            out.contains(QRegularExpression(QStringLiteral("^Creator: +Tavro$"), QRegularExpression::MultilineOption)))
            << out.toStdString();
    }
    // The component's own setting is not touched: a job without invoices keeps it.
    EXPECT_EQ(window.form->RDprint.Titulo, QStringLiteral("Tavro"));
}

TEST_F(PrintRunTest, FailureWhileLayingOutDiscardsTheJobAndKeepsThePreviousFile)
{
    // A type of its own makes sure that the expected exception is the one thrown by this layout
    // and not some other runtime error.
    struct LayoutFault : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // The count runs on across the four files, with two calls for each, so every even call is the
    // second invoice of a print. By then the first page is already laid out, which makes the
    // failure fall in the middle of a job.
    auto layout = [this](MirrorPrintRun& run) {
        numberLayout()(run);
        if (calls % 2 == 0)
            throw LayoutFault("second invoice");
    };
    db.pick({1, 2});
    QTemporaryDir dir;
    for (const char* name : {"job.txt", "job.json", "job.pdf", "job.prn"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        {
            // The inner block closes the file, and so writes its content out, before the print is
            // given the same path.
            QFile previous(path);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous good output");
        }
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        EXPECT_THROW(printMirrorInvoices(*window.form, {}, layout), LayoutFault);

        EXPECT_FALSE(window.form->RDprint.isOpen());
        // A discarded job is not kept as the last one either, so nobody can read half a print as a
        // finished one.
        EXPECT_FALSE(window.form->RDprint.lastJob().has_value());
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "previous good output");
        // After a failure the header query is still open, unlike after a normal run. The next pass
        // of the loop shows that a new print can start from that state.
        EXPECT_TRUE(window.form->Q_Imprime_Nota.active());
    }
    // Just the four earlier files remain, so no partial or temporary output was left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Both prints share one printer component. Telvo changes its geometry and Quenalo does not set it
// back, so the order of the two calls is the point of the test.
TEST_F(PrintRunTest, GeometryForcedByTelvoStaysForTheNextPrint)
{
    db.pick({1});
    window.form->RDprint.Output = TextPrinterOutput::memory();
    dialogs->printAnswers.push_back(tavro::ui::PrintTarget{});
    tavro::mirror_invoice::ImpressaoNotaEspelhoTelvo(window.variable);

    dialogs->printAnswers.push_back(tavro::ui::PrintTarget{});
    tavro::mirror_invoice::ImpressaoNotaEspelhoQuenalo(window.variable);

    // This is the job of the second print, yet it has the first one's page: 100 rows at 8 lines
    // per inch make 12.5 inches, and 165 columns at 20 characters per inch make 8.25 inches.
    const auto& geometry = window.form->RDprint.lastJob()->geometry;
    EXPECT_EQ(geometry.rows, 100);
    EXPECT_EQ(geometry.columns, 165);
    EXPECT_EQ(geometry.linesPerInch, tavro::textprinter::LinesPerInch::Eight);
    EXPECT_EQ(geometry.defaultPitch, tavro::textprinter::Pitch::Cpi20);
}

}  // namespace
}  // namespace tavro::test
