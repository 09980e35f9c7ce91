/*
 * Presents a job in a scrollable preview window built directly on Qt's own widgets and dialogs.
 * The dialog keeps the job, page index and zoom, and pushes the latter two into the page widget,
 * which resizes itself and repaints through the shared renderer. Navigation and zoom are limited
 * in showPage and setZoom, so the button slots only pass on a new value. Printing prepares a
 * QPrinter for printOnPrinter, while saving picks an output by file suffix for deliverJob; a
 * TextPrinterError from either becomes a warning box.
 */
#include "platform/textprinter/previewdialog.h"

#include <algorithm>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/pagerenderer.h"
#include "platform/textprinter/printeroutput.h"
#include "platform/textprinter/textprintererror.h"

namespace tavro::textprinter {

namespace {
// These limits bound the zoom in setZoom; the page widget applies whatever zoom it is given.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr int kPaperMargin = 12;  // pixels of grey around the paper
}  // namespace

// One page drawn by the shared renderer at the dialog's zoom.
class PreviewPage : public QWidget {
public:
    PreviewPage(const PrintJob& job, QWidget* parent) : QWidget(parent), job_(job)
    {
        setObjectName(QStringLiteral("pageView"));
        // Without this the grey palette colour set below would not be painted around the paper.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::darkGray);
        setPalette(p);
    }

    // The one way page and zoom reach the widget. The page index is not checked here, so the
    // caller must pass one that exists in the job.
    void setView(int page, double zoom)
    {
        page_ = page;
        zoom_ = zoom;
        // The size follows both values, since a page with an overlong line has a wider grid.
        // Fixing it lets the scroll area show scroll bars when the page does not fit.
        setFixedSize(sizeHint());
        // Two pages can have the same size, in which case resizing alone would not trigger a
        // repaint.
        update();
    }

    // The zoom is already included, so callers must not multiply by it again. At 96 dpi and zoom
    // 1.25 the result is about 1.67.
    double pixelsPerPoint() const { return zoom_ * logicalDpiX() / 72.0; }

    QSize sizeHint() const override
    {
        const QSizeF grid = PageRenderer(job_).gridSizePoints(page_) * pixelsPerPoint();
        // Rounding up keeps a partial pixel of the grid inside the paper. A grid 500.2 pixels wide
        // gives 501 + 24 = 525.
        return QSize(qCeil(grid.width()) + 2 * kPaperMargin, qCeil(grid.height()) + 2 * kPaperMargin);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Takes off the same margin that sizeHint added, so the remaining paper matches the
        // rounded grid; the two must change together.
        const QRect paper = rect().adjusted(kPaperMargin, kPaperMargin, -kPaperMargin, -kPaperMargin);
        // The paper is filled before the renderer runs, because the renderer draws only text and
        // no background.
        painter.fillRect(paper, Qt::white);
        PageRenderer(job_).render(painter, page_, paper.topLeft(), pixelsPerPoint());
    }

private:
    const PrintJob& job_;
    int page_ = 0;
    double zoom_ = 1.0;
};

TextPrinterPreview::TextPrinterPreview(PrintJob job, QWidget* parent) : QDialog(parent), job_(std::move(job))
{
    setObjectName(QStringLiteral("TextPrinterPreview"));
    setWindowTitle(job_.title.isEmpty() ? QStringLiteral("Print preview")
                                        : QStringLiteral("Print preview - %1").arg(job_.title));
    // The page widget and the clamp in showPage both need page 0 to exist, so this comes before
    // either is used.
    if (job_.pages.empty())
        job_.pages.emplace_back();  // a job always shows at least a blank page

    auto makeButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        // In a dialog, push buttons are auto-default, so the Enter key could otherwise trigger one
        // of them.
        button->setAutoDefault(false);
        return button;
    };
    previous_ = makeButton(QStringLiteral("previousPageButton"), QStringLiteral("< Previous"));
    next_ = makeButton(QStringLiteral("nextPageButton"), QStringLiteral("Next >"));
    QPushButton* zoomOutButton = makeButton(QStringLiteral("zoomOutButton"), QStringLiteral("-"));
    QPushButton* zoomInButton = makeButton(QStringLiteral("zoomInButton"), QStringLiteral("+"));
    QPushButton* printButton = makeButton(QStringLiteral("printButton"), QStringLiteral("Print..."));
    QPushButton* saveButton = makeButton(QStringLiteral("saveButton"), QStringLiteral("Save..."));
    QPushButton* closeButton = makeButton(QStringLiteral("closeButton"), QStringLiteral("Close"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addSpacing(16);
    bar->addWidget(zoomOutButton);
    bar->addWidget(zoomInButton);
    bar->addStretch();
    bar->addWidget(printButton);
    bar->addWidget(saveButton);
    bar->addWidget(closeButton);

    // Bound to the member job_, so the widget sees the blank page added above.
    page_ = new PreviewPage(job_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageScroll"));
    // The scroll area takes ownership of the page widget here; page_ remains only as a pointer for
    // setView.
    scroll_->setWidget(page_);
    // Matters when the page is smaller than the viewport: it then sits at the top, centred across.
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // The stretch factor gives spare height to the page area and not to the button bar.
    layout->addWidget(scroll_, 1);

    connect(previous_, &QPushButton::clicked, this, &TextPrinterPreview::previousPage);
    connect(next_, &QPushButton::clicked, this, &TextPrinterPreview::nextPage);
    connect(zoomInButton, &QPushButton::clicked, this, &TextPrinterPreview::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, this, &TextPrinterPreview::zoomOut);
    connect(printButton, &QPushButton::clicked, this, &TextPrinterPreview::printJob);
    connect(saveButton, &QPushButton::clicked, this, &TextPrinterPreview::saveJob);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    resize(1000, 800);
    // Gives the page widget its first real size, now that it sits in the scroll area.
    page_->setView(current_, zoom_);
    updateControls();
}

TextPrinterPreview::~TextPrinterPreview() = default;

void TextPrinterPreview::showPage(int index)
{
    // Safe for direct callers as well as the buttons: a request past either end stays on the first
    // or last page.
    current_ = std::clamp(index, 0, pageCount() - 1);
    page_->setView(current_, zoom_);
    updateControls();
}

void TextPrinterPreview::nextPage()
{
    showPage(current_ + 1);
}
void TextPrinterPreview::previousPage()
{
    showPage(current_ - 1);
}

void TextPrinterPreview::setZoom(double zoom)
{
    // At the lower end, a step out from 0.3 would give 0.24 and is held at 0.25.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    page_->setView(current_, zoom_);
}

void TextPrinterPreview::zoomIn()
{
    setZoom(zoom_ * 1.25);
}
void TextPrinterPreview::zoomOut()
{
    setZoom(zoom_ / 1.25);
}

void TextPrinterPreview::printJob()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(job_.title);
    // Set before the dialog opens, so the user starts from A4 portrait with 10 mm margins and can
    // still change it there.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
    QPrintDialog dialog(&printer, this);
    // The dialog writes the user's choices into the printer object, which is why that same object
    // is printed on below.
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printOnPrinter(job_, printer);
    } catch (const TextPrinterError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

void TextPrinterPreview::saveJob()
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save print job"), QString(),
        QStringLiteral("PDF (*.pdf);;Text (*.txt);;Printer bytes (*.prn);;Page dump (*.json)"), &selected);
    // An empty path means the user cancelled.
    if (path.isEmpty())
        return;
    // Only a path with no recognised suffix is extended, so a typed ".txt" wins over a selected
    // PDF filter.
    if (TextPrinterOutput::fileBySuffix(path).kind() == TextPrinterOutput::Kind::Memory) {
        // No known suffix typed: take the filter's.
        const qsizetype star = selected.indexOf(QLatin1String("*."));
        // Takes what stands between the star and the closing bracket. "PDF (*.pdf)" has them at 5
        // and 10, so four characters from 6 give ".pdf".
        path += selected.mid(star + 1, selected.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    try {
        deliverJob(job_, TextPrinterOutput::fileBySuffix(path), true);
    } catch (const TextPrinterError& e) {
        // The preview stays open after a failure, so the user can try another path.
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

// Has to run after each change of current_, since the label and button states are not derived
// anywhere else.
void TextPrinterPreview::updateControls()
{
    pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(current_ + 1).arg(pageCount()));
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < pageCount());
}

}  // namespace tavro::textprinter
