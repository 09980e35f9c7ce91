#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/previewdialog.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

class Preview : public ::testing::Test {
protected:
    void SetUp() override { test::application(); }

    PrintJob threePages()
    {
        TRDprint printer;
        printer.Titulo = "Espelho";
        return buildJob(printer, {{{1, 1, "one"}}, {{2, 2, "two"}}, {{3, 3, "three"}}});
    }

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
    EXPECT_EQ(label->text(), "Page 1 of 3");
    EXPECT_FALSE(previous->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(label->text(), "Page 3 of 3");
    EXPECT_FALSE(next->isEnabled());

    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(label->text(), "Page 2 of 3");
    EXPECT_TRUE(next->isEnabled() && previous->isEnabled());
}

TEST_F(Preview, ZoomChangesTheDrawnPageSize)
{
    TextPrinterPreview preview(threePages());
    auto* page = child<QWidget>(preview, "pageView");
    auto* zoomIn = child<QPushButton>(preview, "zoomInButton");
    ASSERT_TRUE(page && zoomIn);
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
    const QImage image = page->grab().toImage();
    bool ink = false;
    for (int y = 0; y < image.height() / 4 && !ink; ++y)
        for (int x = 0; x < image.width() / 4 && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 64;
    EXPECT_TRUE(ink);
}

TEST_F(Preview, CloseWithThePreviewOptionShowsTheJobAndWritesNoOutput)
{
    std::vector<PrintJob> shown;
    const PreviewPresenter previous = setPreviewPresenter([&shown](const PrintJob& job) { shown.push_back(job); });
    TRDprint printer;
    printer.OpcoesPreview.Preview = true;
    printer.Output = TextPrinterOutput::textFile("/nonexistent-folder/never-written.txt");
    printer.Abrir();
    printer.Imprime(1, 1, "preview me");
    EXPECT_NO_THROW(printer.Fechar());
    setPreviewPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], *printer.lastJob());
}

}  // namespace
