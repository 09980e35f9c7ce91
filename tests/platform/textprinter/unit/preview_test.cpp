/*
 * Drives the preview dialog as a user would: finds its widgets by object name, clicks them and
 * checks page label, button states, page size and drawn ink. A further test closes a TRDprint with
 * the preview option on and catches the job in a replaced presenter. The parameterised tests at
 * the end queue answers for the print and save dialogs, click the button and then look at the
 * dialogs asked for and the files left in a scratch folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/preview_dialog.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

class Preview : public ::testing::Test {
protected:
    // Widgets cannot be created before the application object exists.
    void SetUp() override { tavro::test::qtApp(); }

    // Each page carries a different text, and page 1 has its text at row 1, column 1, which the
    // ink test and the plain text save rely on.
    PrintJob threePages()
    {
        TRDprint printer;
        printer.Titulo = "Espelho";
        return buildJob(printer, {{{1, 1, "one"}}, {{2, 2, "two"}}, {{3, 3, "three"}}});
    }

    // Looks up a child by type and object name. A miss is recorded without ending the test and
    // null is returned, so callers assert on the pointer before using it.
    template <typename T>
    T* child(QWidget& parent, const char* name)
    {
        T* widget = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(Preview, PagesAreBrowsedWithPreviousAndNext)
{
    TextPrinterPreview preview(threePages());
    EXPECT_EQ(preview.pageCount(), 3);
    auto* label = child<QLabel>(preview, "pageLabel");
    auto* previous = child<QPushButton>(preview, "previousPageButton");
    auto* next = child<QPushButton>(preview, "nextPageButton");
    ASSERT_TRUE(label && previous && next);
    EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 3"));
    EXPECT_FALSE(previous->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    // currentPage counts from 0 while the label counts from 1, so index 2 goes with page 3.
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_FALSE(next->isEnabled());

    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("Página 2 de 3"));
    EXPECT_TRUE(next->isEnabled() && previous->isEnabled());
}

TEST_F(Preview, ZoomChangesTheDrawnPageSize)
{
    TextPrinterPreview preview(threePages());
    auto* page = child<QWidget>(preview, "pageView");
    auto* zoomIn = child<QPushButton>(preview, "zoomInButton");
    ASSERT_TRUE(page && zoomIn);
    // A copy of the size, taken before the click resizes the widget.
    const QSize before = page->size();
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_GT(preview.zoom(), 1.0);
    EXPECT_GT(page->width(), before.width());
    EXPECT_GT(page->height(), before.height());
}

TEST_F(Preview, PageViewShowsTheText)
{
    TextPrinterPreview preview(threePages());
    auto* page = child<QWidget>(preview, "pageView");
    ASSERT_TRUE(page);
    // grab renders the widget into a pixmap, so the dialog need not be shown.
    const QImage image = page->grab().toImage();
    bool ink = false;
    // Only the top left is scanned, a quarter of the width and of the height, since the text of
    // page 1 starts there. The scan stops at the first pixel darker than gray 64 of 255, so light
    // shades do not count as ink.
    for (int y = 0; y < image.height() / 4 && !ink; ++y)
        for (int x = 0; x < image.width() / 4 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 64;
    EXPECT_TRUE(ink);
}

TEST_F(Preview, CloseWithThePreviewOptionShowsTheJobAndWritesNoOutput)
{
    std::vector<PrintJob> shown;
    // Replaces the presenter so that no window opens, and keeps the previous one, which the setter
    // returns.
    const PreviewPresenter previous = setPreviewPresenter([&shown](const PrintJob& job) { shown.push_back(job); });
    TRDprint printer;
    printer.OpcoesPreview.Preview = true;
    // The folder does not exist, so an attempt to write would throw; that is how the check around
    // Fechar proves that no output was tried.
    printer.Output = TextPrinterOutput::textFile("/nonexistent-folder/never-written.txt");
    printer.Abrir();
    printer.Imprime(1, 1, "preview me");
    EXPECT_NO_THROW(printer.Fechar());
    // Restored before the assertions: a failing ASSERT leaves the function, and the installed
    // lambda would then refer to a destroyed vector.
    setPreviewPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], *printer.lastJob());
}

// Print and Save ask through the dialog service and write what was chosen;
// a failure is a warning through the same service.
struct DeliveryCase {
    const char* name;
    const char* button;
    bool print;              // answer the print dialog, else the save dialog
    const char* chosen;      // under the scratch folder; nullptr cancels
    const char* written;     // the file that must exist afterwards, nullptr for none
    const char* startsWith;  // its first bytes
    bool warns;
};

// Takes the parameter through WithParamInterface because Preview already derives from
// testing::Test; TestWithParam would add a second Test base.
class PreviewDelivery : public Preview, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(PreviewDelivery, WritesTheChosenFileOrWarns)
{
    const DeliveryCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tavro::test::ScopedDialogs dialogs;
    // Stays empty for a cancelled dialog. The empty value is still queued as an answer, so the
    // button gets a reply in either case.
    std::optional<QString> chosen;
    if (c.chosen)
        chosen = dir.filePath(QString::fromLatin1(c.chosen));
    if (c.print) {
        std::optional<tavro::ui::PrintTarget> target;
        if (chosen)
            target = tavro::ui::PrintTarget{QString(), *chosen, 1};
        // Answers must be queued before the click, since the dialogs are asked for while the click
        // is handled.
        dialogs->printAnswers.push_back(target);
    } else {
        dialogs->fileAnswers.push_back(chosen);
    }

    TextPrinterPreview preview(threePages());
    auto* button = child<QPushButton>(preview, c.button);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);

    // The warning is counted as a dialog too: a failure gives the print or save question plus one
    // message, a success or a cancel just the question.
    ASSERT_EQ(dialogs->asked.size(), c.warns ? 2u : 1u);
    EXPECT_EQ(dialogs->asked[0].kind,
              c.print ? tavro::test::AskedDialog::Kind::Print : tavro::test::AskedDialog::Kind::SaveFile);
    if (c.warns) {
        EXPECT_EQ(dialogs->messages().at(0).type, tavro::ui::MessageType::Warning);
    }
    if (c.written) {
        QFile file(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(file.readAll().startsWith(c.startsWith));
    } else {
        // Folders are listed as well as files, so a failed delivery may not leave behind a newly
        // created missing folder either.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
}

// The case name becomes the test name, so it may hold only letters, digits and underscores. The
// first row types job without a suffix and expects job.pdf; the second types job.txt and gets
// plain text, which begins with the "one" of page 1.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PreviewDelivery,
    ::testing::Values(DeliveryCase{"SaveTakesTheFiltersSuffix", "saveButton", false, "job", "job.pdf", "%PDF", false},
                      DeliveryCase{"SaveByTypedSuffix", "saveButton", false, "job.txt", "job.txt", "one", false},
                      DeliveryCase{"SaveCancelled", "saveButton", false, nullptr, nullptr, "", false},
                      DeliveryCase{"SaveIntoAMissingFolder", "saveButton", false, "missing/job.pdf", nullptr, "", true},
                      DeliveryCase{"PrintToAFile", "printButton", true, "printed.pdf", "printed.pdf", "%PDF", false},
                      DeliveryCase{"PrintIntoAMissingFolder", "printButton", true, "missing/printed.pdf", nullptr, "",
                                   true},
                      DeliveryCase{"PrintCancelled", "printButton", true, nullptr, nullptr, "", false}),
    [](const ::testing::TestParamInfo<DeliveryCase>& info) { return std::string(info.param.name); });

}  // namespace
