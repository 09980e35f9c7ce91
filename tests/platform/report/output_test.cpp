/*
 * Takes laid-out documents through the ways they leave the program: painted on an image, written
 * as PDF, sent to a printer and shown in the preview window. The fixture builds the document and
 * gives each test a temporary folder, whose contents are compared afterwards to prove that a
 * failed write leaves the old file and nothing beside it. Preview tests click the real buttons,
 * while scripted dialogs supply the file names and printers a user would choose.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/report/layout.h"
#include "platform/report/outputs.h"
#include "platform/report/preview.h"
#include "platform/report/renderer.h"
#include "platform/report/report_error.h"
#include "report_test_support.h"
#include "support/file_size_limit.h"
#include "support/qt_app.h"
#include "support/scripted_dialogs.h"

using namespace tavro;
using namespace tavro::report;

namespace {

// Shared by the tests below. The Qt application has to exist before a widget is created or text is
// painted, so SetUp() asks for it first.
class Outputs : public ::testing::Test {
protected:
    void SetUp() override { tavro::test::qtApp(); }

    // pages x 67 rows, a black box in the header and a red picture.
    Document document(int rows = 150)
    {
        Report r;
        r.title = "Listagem de teste";
        r.dataset = "rows";
        r.pageHeader.height = 56;
        Element box;
        box.name = "Box";
        box.kind = ElementKind::Shape;
        box.shape = ShapeKind::Rectangle;
        box.background = Qt::black;
        box.x = 300;
        box.y = 10;
        box.width = 40;
        box.height = 20;
        r.pageHeader.elements.push_back(box);
        Element logo;
        logo.name = "Logo";
        logo.kind = ElementKind::Image;
        logo.x = 2;
        logo.y = 2;
        logo.width = 146;
        logo.height = 47;
        // The picture is 30 x 10 pixels in a box of 146 x 47, so at its own size it would cover
        // only a corner of the box.
        logo.image = QImage(30, 10, QImage::Format_RGB32);
        logo.image.fill(Qt::red);
        r.pageHeader.elements.push_back(logo);
        r.detail.height = 14;
        Element name;
        name.name = "Name";
        name.kind = ElementKind::DataText;
        name.field = "NAME";
        name.width = 200;
        name.height = 14;
        r.detail.elements.push_back(name);
        // Replaced on each call, so a second document does not continue from rows already read. As
        // a member it also outlives this method.
        rows_ = RowsCursor({"NAME"}, {});
        for (int i = 1; i <= rows; ++i)
            rows_.addRow({QStringLiteral("linha %1").arg(i)});
        return layoutReport(r, {{"rows", &rows_}});
    }

    // A missing widget is recorded as a failure and returned as null. A fatal assertion cannot be
    // used here, because those need a function that returns void; callers that go on to use the
    // pointers assert them themselves.
    template <typename T>
    T* child(QWidget& parent, const char* name)
    {
        T* widget = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The file a failed write must leave as it was.
    static bool writePrevious(const QString& path)
    {
        QFile f(path);
        // Eight is the length of "previous", so a short write counts as a failure too. The file is
        // closed when f goes out of scope, before a test starts writing over it.
        return f.open(QIODevice::WriteOnly) && f.write("previous") == 8;
    }

    // A file that cannot be opened reads as empty, so a missing file fails the comparison of
    // contents without a separate check.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    RowsCursor rows_;
    QTemporaryDir dir;
};

TEST_F(Outputs, PagesAreDrawnWhereTheLayoutPutThem)
{
    const Document d = document(3);
    // At 1 device pixel per report pixel: the box at margin + (300, 10).
    const QSizeF paper = d.page.pageSizePx();
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter must be finished before the pixels are read, hence the block around it. Page
        // numbers count from 0 here.
        QPainter painter(&image);
        renderPage(painter, d, 0, QPointF(0, 0), 1.0);
    }
    const double margin = mmToPx(10);
    // The box covers 300 to 340 across and 10 to 30 down, so this point is its centre and the next
    // one lies 10 px to the left of it.
    EXPECT_EQ(image.pixelColor(int(margin + 320), int(margin + 20)), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(int(margin + 290), int(margin + 20)), QColor(Qt::white));
    // The picture is stretched over its whole box.
    EXPECT_EQ(image.pixelColor(int(margin + 140), int(margin + 45)), QColor(Qt::red));
    // The picture's box ends at 2 + 146 = 148, so 150 is just outside.
    EXPECT_EQ(image.pixelColor(int(margin + 150), int(margin + 45)), QColor(Qt::white));
}

TEST_F(Outputs, PdfHasOnePagePerLaidOutPage)
{
    const Document d = document(150);
    ASSERT_EQ(d.pageCount(), 3);
    const QString path = dir.filePath("out.pdf");
    writePdf(d, path);
    const QByteArray pdf = readAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // The character after "Page" is part of each pattern so that the "/Type /Pages" entry of the
    // page tree is not counted as a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 3)
        << "pages in the PDF";
    // The finished file stands alone in the folder, under its final name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
}

TEST_F(Outputs, FailedOrCancelledPdfLeavesThePreviousFileAndNoTemporary)
{
    const QString path = dir.filePath("report.pdf");
    ASSERT_TRUE(writePrevious(path));
    const Document d = document(150);
    // Returns false once two pages are reported, so the cancellation comes with part of the three
    // pages already done.
    EXPECT_THROW(writePdf(d, path, [](int done, int) { return done < 2; }), ReportCancelled);
    EXPECT_EQ(readAll(path), "previous");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.pdf"});

    // The writer is not expected to create folders: the call fails with the full path in the
    // message.
    const QString missing = dir.filePath("no/such/folder/report.pdf");
    try {
        writePdf(d, missing);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));
}

// A write that fails part-way (a full disk; here the file size limit) names
// the file and the system's reason, and the previous file stays.
TEST_F(Outputs, AFailedPdfWriteNamesTheCauseAndKeepsThePreviousFile)
{
    const QString path = dir.filePath("report.pdf");
    ASSERT_TRUE(writePrevious(path));
    const Document d = document(150);
    // Stays empty if nothing is thrown, in which case the checks below fail.
    QString message;
    try {
        // Lives only inside the try block, so the limit is gone again before the checks run,
        // whether or not the write throws. 4096 bytes are too few for the three pages.
        const tavro::test::FileSizeLimit limit(4096);
        writePdf(d, path);
    } catch (const ReportError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains("File too large")) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(readAll(path), "previous");
    // Hidden files are listed too, so a leftover temporary whose name starts with a dot would show
    // up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
}

TEST_F(Outputs, APrinterThatIsNotThereIsReportedByName)
{
    const Document d = document(3);
    ui::PrintTarget target;
    // A queue name no system is expected to have. The message must repeat it, so that the user
    // knows which printer was meant.
    target.printerName = "no_such_queue_tavro";
    try {
        printDocument(d, target);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), "A impressora \"no_such_queue_tavro\" não está disponível");
    }
}

TEST_F(Outputs, PreviewBrowsesPagesAndSavesPdfThroughTheDialogService)
{
    // Declared before the preview, so it is still in place when the preview is destroyed. Answers
    // are queued before the click that needs them; otherwise the dialog would have nothing to
    // return.
    tavro::test::ScopedDialogs dialogs;
    ReportPreview preview(document(150));
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    auto* label = child<QLabel>(preview, "pageLabel");
    auto* next = child<QPushButton>(preview, "nextPageButton");
    auto* last = child<QPushButton>(preview, "lastPageButton");
    auto* first = child<QPushButton>(preview, "firstPageButton");
    ASSERT_TRUE(label && next && last && first);
    // The label counts pages from 1 while currentPage() counts from 0, so "Página 3 de 3" goes
    // with a current page of 2.
    EXPECT_EQ(label->text(), "Página 1 de 3");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(label->text(), "Página 2 de 3");
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 2);
    // On the last page there is nowhere further to go.
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 0);

    // The save dialog offers PDF first; a name without suffix gets ".pdf".
    dialogs->fileAnswers.push_back(dir.filePath("saved"));
    QTest::mouseClick(child<QPushButton>(preview, "saveButton"), Qt::LeftButton);
    // Fatal, because the next line reads the first entry.
    ASSERT_FALSE(dialogs->asked.empty());
    EXPECT_EQ(dialogs->asked[0].filters.value(0), "PDF (*.pdf)");
    EXPECT_TRUE(readAll(dir.filePath("saved.pdf")).startsWith("%PDF-"));

    // An unwritable path: an error message, no crash, no file.
    dialogs->fileAnswers.push_back(dir.filePath("missing/x.pdf"));
    QTest::mouseClick(child<QPushButton>(preview, "saveButton"), Qt::LeftButton);
    const auto messages = dialogs->messages();
    // Exactly one message: the earlier save that worked must not have shown any.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages[0].text.contains("missing/x.pdf"));

    // A printer that is not there: the same path.
    dialogs->printAnswers.push_back(ui::PrintTarget{"no_such_queue_tavro", {}, 1});
    QTest::mouseClick(child<QPushButton>(preview, "printButton"), Qt::LeftButton);
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_TRUE(dialogs->messages()[1].text.contains("no_such_queue_tavro"));
}

TEST_F(Outputs, ZoomToFitShowsTheWholePage)
{
    ReportPreview preview(document(3));
    // The preview opens maximized, and a maximized window would not keep the size set on the next
    // line.
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(800, 600);
    preview.show();
    // Widget heights are only meaningful once the event loop has handled the show and resize
    // events.
    QTest::qWait(10);
    auto* view = child<QWidget>(preview, "pageView");
    auto* scroll = child<QWidget>(preview, "pageScroll");
    ASSERT_TRUE(view && scroll);
    // Fitting the page is the mode the preview starts in; zooming in by hand ends it and makes the
    // page taller than the area that scrolls it.
    EXPECT_TRUE(preview.fitsPage());
    EXPECT_LE(view->height(), scroll->height());
    QTest::mouseClick(child<QPushButton>(preview, "zoomInButton"), Qt::LeftButton);
    EXPECT_FALSE(preview.fitsPage());
    EXPECT_GT(view->height(), scroll->height());
}

TEST_F(Outputs, PreviewReportPresentsOnlyWhatHasPages)
{
    int shown = 0;
    // The presenter stands in for the window and records only the page count. Installing one hands
    // back the one before it, which is kept so that it can be restored.
    PreviewPresenter previous = installPreviewPresenter([&](Document& d) { shown = d.pageCount(); });
    Report r;
    r.dataset = "rows";
    r.printIfEmpty = false;
    r.detail.height = 14;
    RowsCursor none({"A"}, {});
    // Without rows and with printIfEmpty off there are no pages, so the call returns false and
    // shown keeps its starting value.
    EXPECT_FALSE(previewReport(r, {{"rows", &none}}));
    EXPECT_EQ(shown, 0);
    // The detail band has no elements, yet one row of it is enough to make a page.
    RowsCursor one({"A"}, {{1.0}});
    EXPECT_TRUE(previewReport(r, {{"rows", &one}}));
    EXPECT_EQ(shown, 1);
    // The installed lambda refers to the local shown, so it must not stay in place after the test
    // ends.
    installPreviewPresenter(std::move(previous));
}

}  // namespace
