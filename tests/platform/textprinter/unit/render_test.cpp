/*
 * Draws small print jobs into an image and into PDF and measures what comes out. buildJob runs the
 * component in memory to get a job; PageRenderer then paints one page at four pixels a point, and
 * inkIn finds the dark pixels in a band of image rows, so ink can be compared with the cells a
 * text was given. The PDF tests go by three routes, renderPdf, the component's own file output and
 * a QPrinter in PDF mode, and count the page objects in the bytes. The fixture sets up the Qt
 * application first, since fonts and painting depend on it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/textprinter/page_renderer.h"
#include "platform/textprinter/pdf_output.h"
#include "platform/textprinter/printer_output.h"
#include "support/qt_app.h"
#include "test_support.h"

using namespace tavro::textprinter;
using test::buildJob;

namespace {

// Horizontal and vertical extent of the ink on image rows [top, bottom).
struct Ink {
    // -1 means no ink was found. The four values leave -1 together at the first dark pixel, so
    // testing left alone is enough.
    int left = -1, right = -1, top = -1, bottom = -1;
};

// Only pixels with a gray value below 128 count, so the pale fringe of smoothed glyphs does not
// widen the extent. A band that reaches past the image is cut at its last row.
Ink inkIn(const QImage& image, int top, int bottom)
{
    Ink ink;
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (ink.left < 0 || x < ink.left)
                    ink.left = x;
                if (x > ink.right)
                    ink.right = x;
                // Rows are scanned downwards, so the first dark row is the top and the latest one
                // seen is the bottom; left and right need real comparisons because each row starts
                // again at x = 0.
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
            }
    return ink;
}

class PageDrawing : public ::testing::Test {
protected:
    void SetUp() override { tavro::test::qtApp(); }

    // 20 cpi, 6 lpi, drawn at 4 pixels a point: a cell is 14.4 px, a line 48 px.
    static constexpr double kPixelsPerPoint = 4.0;
    // An inch is 72 points: 72 / 20 gives the 3.6 points of a cell and 72 / 6 the 12 points of a
    // line.
    static constexpr double kCell = 3.6 * kPixelsPerPoint;
    static constexpr double kLine = 12.0 * kPixelsPerPoint;

    // Pages count from 0 here. The image is exactly as large as the page's grid: 60 columns by 10
    // rows give 864 x 480 px.
    QImage draw(const PrintJob& job, int page = 0)
    {
        const QSizeF grid = PageRenderer(job).gridSizePoints(page) * kPixelsPerPoint;
        QImage image(grid.toSize(), QImage::Format_RGB32);
        // A new QImage has undefined pixels; without the fill, inkIn could take them for ink.
        image.fill(Qt::white);
        QPainter painter(&image);
        PageRenderer(job).render(painter, page, QPointF(0, 0), kPixelsPerPoint);
        return image;
    }
};

TEST_F(PageDrawing, GridIsTheGeometryAtItsPitchAndSpacing)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteColunas = 175;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    // At 8 lines an inch a row is 9 points high. The first page has no texts and keeps the 96 rows
    // of the geometry, 864 points; the second has a text on row 120, so its grid grows to 120
    // rows, 1080 points.
    const PrintJob job = buildJob(printer, {{}, {{120, 1, "below the rows"}}});
    const PageRenderer renderer(job);
    EXPECT_NEAR(renderer.gridSizePoints(0).width(), 175 * 3.6, 1e-9);
    EXPECT_NEAR(renderer.gridSizePoints(0).height(), 96 * 9.0, 1e-9);
    EXPECT_NEAR(renderer.gridSizePoints(1).height(), 120 * 9.0, 1e-9);
}

TEST_F(PageDrawing, TextsSitInTheirCellsAtTheirOwnWidth)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 10;
    printer.TamanhoQteColunas = 60;
    const PrintJob job = buildJob(printer, {{
                                               {3, 11, "MMMM"},         // default 20 cpi: 4 cells
                                               {5, 11, "MMMM", 8},      // expanded: 8 cells
                                               {7, 11, "MMMM", 32},     // 12 cpi: 4 x 6 pt
                                               {9, 21, "MMMM", 1 | 2},  // bold italic, still 4 cells
                                           }});
    const QImage image = draw(job);
    const struct {
        int row, column;
        double widthPx;
    } expected[] = {{3, 11, 4 * kCell}, {5, 11, 8 * kCell}, {7, 11, 4 * 6.0 * kPixelsPerPoint}, {9, 21, 4 * kCell}};
    for (const auto& e : expected) {
        // Rows and columns count from 1: row 3 covers y 96 to 144, and column 11 starts at x 144.
        const int top = int((e.row - 1) * kLine);
        const Ink ink = inkIn(image, top, int(top + kLine));
        // Without ink, left is -1 and the position checks below would compare nothing real, so the
        // test stops here.
        ASSERT_GE(ink.left, 0) << "no ink on row " << e.row;
        const double left = (e.column - 1) * kCell;
        // Glyphs have side bearings: ink starts a little inside the cell and
        // ends a little before the run's end, never outside it.
        EXPECT_GE(ink.left, left - 2) << "row " << e.row;
        EXPECT_LE(ink.left, left + kCell / 2) << "row " << e.row;
        EXPECT_LE(ink.right, left + e.widthPx + 2) << "row " << e.row;
        // The slack on the right is half a cell, 7.2 px, for runs of four cells and a whole cell
        // for wider ones, whose glyphs have wider bearings. On row 5 the run goes from 144 to
        // 259.2, so the ink has to end between 244.8 and 261.2.
        EXPECT_GE(ink.right, left + e.widthPx - kCell / 2 * (e.widthPx > 4 * kCell ? 2 : 1)) << "row " << e.row;
    }
    // Nothing on the rows in between.
    EXPECT_LT(inkIn(image, int(3 * kLine), int(4 * kLine)).left, 0);
}

int pdfPageCount(const QByteArray& pdf)
{
    // A PDF page object says /Type /Page and the node that groups pages says /Type /Pages; the
    // lookahead refuses the second because a letter follows. Latin-1 maps each byte to one
    // character, so binary streams do not upset the search.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(page));
}

TEST_F(PageDrawing, PdfHasOnePagePerJobPage)
{
    TRDprint printer;
    printer.TamanhoQteLinhas = 96;
    printer.TamanhoQteColunas = 175;
    printer.TamanhoQteLPP = TRDprint::LinhasPorPolegada::Oito;
    const PrintJob job =
        buildJob(printer, {
                              {{4, 5, "EMPRESA DEMONSTRACAO LTDA", 8}, {5, 148, "000123", 8}, {14, 5, "VENDA", 64}},
                              {{1, 1, "second"}},
                              {},
                          });
    const QByteArray pdf = renderPdf(job);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(16).toStdString();
    // The third page has no texts and still counts.
    EXPECT_EQ(pdfPageCount(pdf), 3);

    TRDprint one;
    EXPECT_EQ(pdfPageCount(renderPdf(buildJob(one, {{{1, 1, "x"}}}))), 1);
}

TEST_F(PageDrawing, PdfFileIsWrittenAtClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("job.pdf");
    TRDprint printer;
    printer.MostrarProgresso = false;
    printer.Output = TextPrinterOutput::pdfFile(path);
    printer.Abrir();
    printer.Imprime(1, 1, "hello");
    printer.Novapagina();
    printer.Imprime(1, 1, "world");
    printer.Fechar();
    // The file is read right after Fechar, so it has to be complete by the time that call returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
}

TEST_F(PageDrawing, PrinterGetsTheSameDrawingPageByPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("printer.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    TRDprint component;
    printOnPrinter(buildJob(component, {{{1, 1, "a"}}, {{1, 1, "b"}}}), printer);
    // The QPrinter is still alive while the file is read, so printOnPrinter has to end the
    // painting itself before it returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);
}

}  // namespace
