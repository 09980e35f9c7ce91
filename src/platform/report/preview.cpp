/*
 * Shows a laid-out document in a dialog that turns pages, zooms, prints and saves to PDF, and lays
 * a report out for showing through a replaceable presenter. Navigation and zoom only change
 * current_ and zoom_ and hand both to the page widget; printing and saving take the same document_
 * that is on screen, without a new layout. Fitting the window is a mode held in fit_: it is
 * applied again at each resize until the user zooms by hand.
 */
#include "platform/report/preview.h"

#include <algorithm>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/report/layout.h"
#include "platform/report/outputs.h"
#include "platform/report/progress_window.h"
#include "platform/report/report_error.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/preview_frame.h"

namespace tavro::report {

namespace {
// A zoom of 1.0 shows the page at the screen's logical resolution.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5.0;

// The presenter lives in a function-local static, so it is ready at first use whatever the order
// of static initialisation. The default one moves the contents out of the caller's document and
// blocks until the dialog closes.
PreviewPresenter& presenter()
{
    static PreviewPresenter current = [](Document& document) {
        ReportPreview preview(std::move(document));
        preview.exec();
    };
    return current;
}

void showError(const QString& text)
{
    ui::DialogService::instance().message(text, ui::MessageType::Error, ui::Button::Ok);
}
}  // namespace

// One page drawn by the shared renderer at the window's zoom.
class PreviewPage : public ui::PaperView {
public:
    PreviewPage(const Document& document, QWidget* parent) : PaperView(parent), document_(document) {}

    // The size at zoom 1.0, whatever the current zoom; zoomToFit() relies on that.
    QSizeF paperSize() const override { return document_.page.pageSizePx() * screenPixelsPerPixel(); }

protected:
    void drawPage(QPainter& painter, QPoint origin) const override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // An empty document leaves the index at 0 with no page behind it, so nothing is rendered.
        if (page() < document_.pageCount())
            renderPage(painter, document_, page(), origin, zoom() * screenPixelsPerPixel());
    }

private:
    // Converts the document's 96-per-inch pixels to the screen's: at a logical 120 dpi the factor
    // is 1.25.
    double screenPixelsPerPixel() const { return logicalDpiX() / kPixelsPerInch; }

    // Refers to the dialog's own document_, which must stay in place for as long as this widget
    // can paint.
    const Document& document_;
};

ReportPreview::ReportPreview(Document document, QWidget* parent) : QDialog(parent), document_(std::move(document))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(document_.title.isEmpty() ? QStringLiteral("Visualização")
                                             : QStringLiteral("Visualização - %1").arg(document_.title));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto makeButton = [this](const QString& name, const QString& text, const QString& tip) {
        return ui::previewButton(this, name, text, tip);
    };
    first_ = makeButton(QStringLiteral("firstPageButton"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    previous_ =
        makeButton(QStringLiteral("previousPageButton"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    next_ = makeButton(QStringLiteral("nextPageButton"), QStringLiteral(">"), QStringLiteral("Próxima página"));
    last_ = makeButton(QStringLiteral("lastPageButton"), QStringLiteral(">|"), QStringLiteral("Última página"));
    QPushButton* fit = makeButton(QStringLiteral("zoomFitButton"), QStringLiteral("Página inteira"),
                                  QStringLiteral("Ajustar à janela"));
    QPushButton* zoomOutButton =
        makeButton(QStringLiteral("zoomOutButton"), QStringLiteral("-"), QStringLiteral("Reduzir"));
    QPushButton* zoomInButton =
        makeButton(QStringLiteral("zoomInButton"), QStringLiteral("+"), QStringLiteral("Ampliar"));
    QPushButton* print =
        makeButton(QStringLiteral("printButton"), QStringLiteral("&Imprimir..."), QStringLiteral("Imprimir"));
    QPushButton* save =
        makeButton(QStringLiteral("saveButton"), QStringLiteral("&Salvar..."), QStringLiteral("Salvar em PDF"));
    QPushButton* close = makeButton(QStringLiteral("closeButton"), QStringLiteral("&Fechar"), QStringLiteral("Fechar"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(first_);
    bar->addWidget(previous_);
    bar->addWidget(pageLabel_);
    bar->addWidget(next_);
    bar->addWidget(last_);
    bar->addSpacing(16);
    bar->addWidget(fit);
    bar->addWidget(zoomOutButton);
    bar->addWidget(zoomInButton);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);
    bar->addWidget(close);

    page_ = new PreviewPage(document_, this);
    scroll_ = ui::layOutPreview(*this, bar, page_);

    connect(first_, &QPushButton::clicked, this, &ReportPreview::firstPage);
    connect(previous_, &QPushButton::clicked, this, &ReportPreview::previousPage);
    connect(next_, &QPushButton::clicked, this, &ReportPreview::nextPage);
    connect(last_, &QPushButton::clicked, this, &ReportPreview::lastPage);
    connect(fit, &QPushButton::clicked, this, &ReportPreview::zoomToFit);
    connect(zoomInButton, &QPushButton::clicked, this, &ReportPreview::zoomIn);
    connect(zoomOutButton, &QPushButton::clicked, this, &ReportPreview::zoomOut);
    connect(print, &QPushButton::clicked, this, &ReportPreview::printReport);
    connect(save, &QPushButton::clicked, this, &ReportPreview::saveReport);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The window opens maximized; this is the size it takes when restored.
    resize(1000, 800);
    setWindowState(windowState() | Qt::WindowMaximized);
    page_->setView(current_, zoom_);
    updateControls();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage(int index)
{
    // An index out of range lands on the nearest page. The inner max keeps the upper bound at 0
    // for an empty document, since std::clamp needs its low bound not to exceed the high one.
    current_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    page_->setView(current_, zoom_);
    updateControls();
}

// Leaves fit_ alone, so that zoomToFit() can go through here without ending its own mode; zoomIn()
// and zoomOut() clear it themselves.
void ReportPreview::setZoom(double zoom)
{
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    page_->setView(current_, zoom_);
}

void ReportPreview::zoomToFit()
{
    // Set before the early return below, so that a window still too small to measure is fitted at
    // its next resize.
    fit_ = true;
    const QSize room = scroll_->viewport()->size() - QSize(2 * ui::PaperView::kMargin, 2 * ui::PaperView::kMargin);
    const QSizeF paper = page_->paperSize();
    if (room.width() <= 0 || room.height() <= 0 || paper.isEmpty())
        return;
    // The smaller ratio lets the whole page show: room of 900 x 700 for paper of 794 x 1123 gives
    // min(1.13, 0.62), so 0.62.
    setZoom(std::min(room.width() / paper.width(), room.height() / paper.height()));
}

void ReportPreview::zoomIn()
{
    fit_ = false;
    // The inverse of the step in zoomOut(), so one step in and one out return to the same zoom
    // unless a limit cut it.
    setZoom(zoom_ * 1.25);
}

void ReportPreview::zoomOut()
{
    fit_ = false;
    setZoom(zoom_ / 1.25);
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (fit_)
        zoomToFit();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The viewport has no final size while the constructor runs, so the first fit waits until the
    // window is shown.
    if (fit_)
        zoomToFit();
}

void ReportPreview::printReport()
{
    ui::PrintTarget target;
    if (!ui::DialogService::instance().printDialog(target))
        return;
    ProgressWindow progress(windowTitle());
    try {
        // The result of step() carries the user's cancel into the output code. It comes back as
        // ReportCancelled and ends quietly, while a ReportError is shown.
        printDocument(document_, target, [&](int done, int count) { return progress.step(done, count); });
    } catch (const ReportCancelled&) {
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

void ReportPreview::saveReport()
{
    ui::DialogService& dialogs = ui::DialogService::instance();
    const QString suggested =
        (document_.title.isEmpty() ? QStringLiteral("relatorio") : document_.title) + QStringLiteral(".pdf");
    std::optional<QString> chosen =
        dialogs.saveFile(QStringLiteral("Salvar relatório"), {QStringLiteral("PDF (*.pdf)")}, suggested);
    if (!chosen)
        return;
    QString path = *chosen;
    // The suffix is added before the existence check, so the question concerns the file that will
    // be written: "sales" is checked as "sales.pdf". A name that already has a suffix is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (QFileInfo::exists(path) &&
        dialogs.message(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(path),
                        ui::MessageType::Confirmation, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    ProgressWindow progress(windowTitle());
    try {
        writePdf(document_, path, [&](int done, int count) { return progress.step(done, count); });
    } catch (const ReportCancelled&) {
    } catch (const ReportError& e) {
        showError(e.message());
    }
}

void ReportPreview::updateControls()
{
    // Pages are counted from 1 for the user, and an empty document reads as page 1 of 1.
    pageLabel_->setText(QStringLiteral("Página %1 de %2").arg(current_ + 1).arg(std::max(1, pageCount())));
    first_->setEnabled(current_ > 0);
    previous_->setEnabled(current_ > 0);
    next_->setEnabled(current_ + 1 < pageCount());
    last_->setEnabled(current_ + 1 < pageCount());
}

PreviewPresenter installPreviewPresenter(PreviewPresenter presenter)
{
    // The replaced presenter is returned so that the caller can put it back later. The parameter
    // hides the function of the same name, hence the qualified calls.
    PreviewPresenter previous = std::move(report::presenter());
    report::presenter() = std::move(presenter);
    return previous;
}

// False means that nothing was shown, because the user cancelled or the layout has no pages. A
// ReportError is not caught here and reaches the caller.
bool previewReport(Report& report, const DataSources& sources)
{
    // Declared outside the block below because it has to outlive the progress window.
    Document document;
    {
        // The progress window lives for the layout only: left alive beside the
        // modal preview it would show up over it and block its buttons.
        ProgressWindow progress(report.title.isEmpty() ? QStringLiteral("Relatório") : report.title);
        LayoutOptions options;
        options.progress = [&](int pages) { return progress.step(pages); };
        try {
            document = layoutReport(report, sources, options);
        } catch (const ReportCancelled&) {
            return false;
        }
    }
    if (document.empty())
        return false;
    // The presenter may move the contents out, so the document must not be used after this call.
    presenter()(document);
    return true;
}

}  // namespace tavro::report
