#pragma once
// The preview window of banded reports: opens maximised with the page zoomed
// to fit, pages browsed with first/previous/next/last, zoom in and out, print
// through the print dialog and save (PDF the default format). Dialogs and
// error messages go through the dialog service.
// Controls carry object names for tests: firstPageButton, previousPageButton,
// nextPageButton, lastPageButton, zoomFitButton, zoomInButton, zoomOutButton,
// printButton, saveButton, closeButton, pageLabel, pageView.
#include <QDialog>
#include <functional>

#include "platform/report/data_cursor.h"
#include "platform/report/document.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace tavro::report {

class PreviewPage;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Document document, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const Document& document() const { return document_; }
    int pageCount() const { return document_.pageCount(); }
    int currentPage() const { return current_; }  // from 0
    double zoom() const { return zoom_; }
    bool fitsPage() const { return fit_; }

public slots:
    void showPage(int index);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(current_ - 1); }
    void nextPage() { showPage(current_ + 1); }
    void lastPage() { showPage(pageCount() - 1); }
    void zoomToFit();
    void zoomIn();
    void zoomOut();
    void printReport();
    void saveReport();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setZoom(double zoom);
    void updateControls();

    Document document_;
    int current_ = 0;
    double zoom_ = 1.0;
    bool fit_ = true;
    PreviewPage* page_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
};

// Shows a laid-out report. The default opens ReportPreview modally; tests and
// headless runs install their own and get the previous one back.
using PreviewPresenter = std::function<void(Document& document)>;
PreviewPresenter installPreviewPresenter(PreviewPresenter presenter);

class Report;

// Lays the report out (with a cancellable progress window on a display) and
// presents it. False when there was nothing to show: an empty report that does
// not print when empty, or a layout the user cancelled. Layout errors pass on
// to the caller.
bool previewReport(Report& report, const DataSources& sources);

}  // namespace tavro::report
