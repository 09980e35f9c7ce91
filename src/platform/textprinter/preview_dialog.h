#pragma once
// The preview window of a closed job: one page at a time, zoom, previous and
// next page, print through the print dialog, or save to a file output; the
// dialogs and error messages go through the dialog service.
// Controls carry object names for tests: previousPageButton, nextPageButton,
// zoomInButton, zoomOutButton, printButton, saveButton, pageLabel, pageView.
#include <QDialog>

#include "platform/textprinter/print_job.h"
#include "platform/textprinter/text_printer_output.h"

class QLabel;
class QPushButton;

namespace tavro::textprinter {

class PreviewPage;

class TextPrinterPreview : public QDialog {
    Q_OBJECT
public:
    explicit TextPrinterPreview(PrintJob job, QWidget* parent = nullptr);
    ~TextPrinterPreview() override;

    const PrintJob& job() const { return job_; }
    int pageCount() const { return job_.pageCount(); }
    int currentPage() const { return current_; }  // from 0
    double zoom() const { return zoom_; }

public slots:
    void showPage(int index);
    void nextPage();
    void previousPage();
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // Print dialog, then the job drawn on the chosen printer.
    void printJob();
    // Save dialog, then the job written to the file kind its suffix names.
    void saveJob();

private:
    void updateControls();

    PrintJob job_;
    int current_ = 0;
    double zoom_ = 1.0;
    PreviewPage* page_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
};

}  // namespace tavro::textprinter
