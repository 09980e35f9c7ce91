/*
 * Shows a job page by page in a dialog and hands it on for printing or saving. The dialog owns the
 * job, the current page index and the zoom; the page widget holds a reference to that job and is
 * told page and zoom through setView after each change. Page moves pass through showPage and zoom
 * steps through setZoom, where the limits are applied. File choices, printer choices and error
 * messages go through the dialog service, and the output itself goes through deliverJob.
 */
#include "platform/textprinter/preview_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/textprinter/delivery.h"
#include "platform/textprinter/page_renderer.h"
#include "platform/textprinter/text_printer_error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/preview_frame.h"

namespace tavro::textprinter {

namespace {
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;

// Shared by printing and saving, so a failed delivery ends in a warning and the preview stays
// open.
void showError(const TextPrinterError& error)
{
    ui::DialogService::instance().message(error.message(), ui::MessageType::Warning, ui::Button::Ok);
}
}  // namespace

// One page drawn by the shared renderer at the dialog's zoom.
class PreviewPage : public ui::PaperView {
public:
    // The job is held by reference, so it must outlive its use by this widget.
    PreviewPage(const PrintJob& job, QWidget* parent) : PaperView(parent), job_(job) {}

    // This size leaves out the zoom, whereas drawPage multiplies it in, so the two scales differ
    // on purpose.
    QSizeF paperSize() const override { return PageRenderer(job_).gridSizePoints(page()) * pixelsPerPoint(); }

protected:
    void drawPage(QPainter& painter, QPoint origin) const override
    {
        painter.setRenderHint(QPainter::TextAntialiasing);
        PageRenderer(job_).render(painter, page(), origin, zoom() * pixelsPerPoint());
    }

private:
    // Screen pixels per point at zoom 1: a 96 dpi screen gives 96 / 72, about 1.33.
    double pixelsPerPoint() const { return logicalDpiX() / 72.0; }

    const PrintJob& job_;
};

TextPrinterPreview::TextPrinterPreview(PrintJob job, QWidget* parent) : QDialog(parent), job_(std::move(job))
{
    setObjectName(QStringLiteral("TextPrinterPreview"));
    setWindowTitle(job_.title.isEmpty() ? QStringLiteral("Visualização da impressão")
                                        : QStringLiteral("Visualização da impressão - %1").arg(job_.title));
    // At least one page must exist before the first setView, and showPage needs it too: with no
    // pages its clamp would have an upper limit of -1.
    if (job_.pages.empty())
        job_.pages.emplace_back();  // a job always shows at least a blank page

    previous_ = ui::previewButton(this, QStringLiteral("previousPageButton"), QStringLiteral("< Anterior"));
    next_ = ui::previewButton(this, QStringLiteral("nextPageButton"), QStringLiteral("Próxima >"));
    QPushButton* zoomOutButton = ui::previewButton(this, QStringLiteral("zoomOutButton"), QStringLiteral("-"));
    QPushButton* zoomInButton = ui::previewButton(this, QStringLiteral("zoomInButton"), QStringLiteral("+"));
    QPushButton* printButton = ui::previewButton(this, QStringLiteral("printButton"), QStringLiteral("Imprimir..."));
    QPushButton* saveButton = ui::previewButton(this, QStringLiteral("saveButton"), QStringLiteral("Salvar..."));
    QPushButton* closeButton = ui::previewButton(this, QStringLiteral("closeButton"), QStringLiteral("Fechar"));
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

    // Created only after job_ has its final content; the widget refers to the member, not to the
    // constructor's argument, which has been moved from.
    page_ = new PreviewPage(job_, this);
    ui::layOutPreview(*this, bar, page_);

    connect(previous_, &QPushButton::clicked, this, &TextPrinterPreview::previousPage);
    connect(next_, &QPushButton::clicked, this, &TextPrinterPreview::nextPage);
    connect(zoomInButton, &QPushButton::clicked, this, &TextPrinterPreview::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, this, &TextPrinterPreview::zoomOut);
    connect(printButton, &QPushButton::clicked, this, &TextPrinterPreview::printJob);
    connect(saveButton, &QPushButton::clicked, this, &TextPrinterPreview::saveJob);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    resize(1000, 800);
    // The widget knows neither page nor zoom until this call, so the dialog's starting values are
    // passed on explicitly.
    page_->setView(current_, zoom_);
    updateControls();
}

TextPrinterPreview::~TextPrinterPreview() = default;

void TextPrinterPreview::showPage(int index)
{
    // Out-of-range requests land on the nearest page: in a three page job, index 5 shows index 2
    // and -1 shows 0. nextPage and previousPage rely on this and do no checks of their own.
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
    // Six steps in from 1.0 give about 3.81; the seventh would give 4.77 and stops at 4.0.
    // Stepping out from there gives 3.2, so a step cut by the limit is not undone exactly.
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    // The label and page buttons depend only on the page, so they need no update here.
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
    ui::PrintTarget target;
    // Cancelling the dialog leaves without delivering anything.
    if (!ui::DialogService::instance().printDialog(target))
        return;
    try {
        // A file name in the target takes precedence over the printer, and the copy count is then
        // not used.
        if (!target.outputFile.isEmpty())
            deliverJob(job_, TextPrinterOutput::pdfFile(target.outputFile), true);
        else  // the queue's own rendition: ESC/P to a text printer, else PDF
            deliverJob(job_, TextPrinterOutput::cupsQueue(target.printerName, target.copies), true);
    } catch (const TextPrinterError& e) {
        showError(e);
    }
}

void TextPrinterPreview::saveJob()
{
    // Receives the filter the user picked, which is needed below when the name has no known
    // suffix.
    QString selected;
    std::optional<QString> chosen = ui::DialogService::instance().saveFile(
        QStringLiteral("Salvar impressão"),
        {QStringLiteral("PDF (*.pdf)"), QStringLiteral("Texto (*.txt)"), QStringLiteral("Bytes da impressora (*.prn)"),
         QStringLiteral("Páginas em JSON (*.json)")},
        QString(), &selected);
    // No choice and an empty name both count as cancelled.
    if (!chosen || chosen->isEmpty())
        return;
    QString path = *chosen;
    // The memory kind is what marks a path whose suffix names no file output.
    if (TextPrinterOutput::fileBySuffix(path).kind() == TextPrinterOutput::Kind::Memory) {
        // No known suffix typed: take the filter's.
        const qsizetype star = selected.indexOf(QLatin1String("*."));
        // Cuts the suffix, dot included, out of the filter text. In "Texto (*.txt)" the star is at
        // 7 and the bracket at 12, so four characters from 8 give ".txt", and "report" becomes
        // "report.txt".
        path += selected.mid(star + 1, selected.indexOf(QLatin1Char(')'), star) - star - 1);
    }
    try {
        // The output is derived again because the path may just have gained a suffix.
        deliverJob(job_, TextPrinterOutput::fileBySuffix(path), true);
    } catch (const TextPrinterError& e) {
        showError(e);
    }
}

void TextPrinterPreview::updateControls()
{
    // The index counts from 0 but is shown from 1.
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(pageCount()));
    previous_->setEnabled(current_ > 0);
    // On a single page both buttons are disabled, since neither direction has a page to show.
    next_->setEnabled(current_ + 1 < pageCount());
}

}  // namespace tavro::textprinter
