/*
 * Sends laid-out pages to a PDF in memory, a PDF file or a printer, with renderDocument() doing
 * the drawing for all three. Each path sets the paper from pageLayoutOf() before its painter
 * begins. File errors are turned into ReportError, while a cancel travels on as ReportCancelled,
 * so that callers can treat the two differently.
 */
#include "platform/report/outputs.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/files/atomic_file.h"
#include "platform/report/report_error.h"
#include "platform/ui/dialog_service.h"

namespace tavro::report {

namespace {

void paintPdf(QIODevice& device, const Document& document, const PageProgress& progress)
{
    QPdfWriter writer(&device);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Tavro"));
    writer.setPageLayout(pageLayoutOf(document));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot start the PDF output"));
    try {
        renderDocument(painter, writer, document, progress);
    } catch (...) {
        // Ends the painter while the writer and its device still exist, before the caller deals
        // with the exception.
        painter.end();
        throw;
    }
    painter.end();
}

}  // namespace

QPageLayout pageLayoutOf(const Document& document)
{
    // The paper size goes in unturned and the orientation swaps its sides: 210 x 297 mm in
    // landscape gives a page 297 mm wide.
    return QPageLayout(QPageSize(document.page.paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       document.page.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                          : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QByteArray renderPdf(const Document& document, const PageProgress& progress)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    paintPdf(buffer, document, progress);
    return bytes;
}

void writePdf(const Document& document, const QString& path, const PageProgress& progress)
{
    files::AtomicFile file(path);
    try {
        file.openOrThrow();
        paintPdf(file, document, progress);  // on a throw the file discards its temporary
        // Must come after paintPdf() has returned, because ending its painter is what completes
        // the PDF.
        file.commitOrThrow();
    } catch (const files::FileError& e) {
        throw ReportError(QStringLiteral("Não foi possível gravar o relatório: %1").arg(e.message()));
    }
}

void printDocument(const Document& document, QPrinter& printer, const PageProgress& progress)
{
    // A job name the caller has already chosen is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    // Puts the origin at the paper's edge instead of the printer's printable area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(document));
    const QString name = printer.printerName().isEmpty() ? QStringLiteral("(padrão)") : printer.printerName();
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer))
        throw ReportError(QStringLiteral("A impressora \"%1\" não aceitou o relatório").arg(name));
    try {
        renderDocument(painter, printer, document, progress);
    } catch (const ReportCancelled&) {
        // Aborting before the painter ends drops the job; ending it first would submit the pages
        // drawn so far.
        printer.abort();
        painter.end();
        throw;
    } catch (...) {
        painter.end();
        throw;
    }
    // Some failures show only when the job is closed, so success is decided here.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw ReportError(QStringLiteral("A impressora \"%1\" não aceitou o relatório").arg(name));
}

void printDocument(const Document& document, const ui::PrintTarget& target, const PageProgress& progress)
{
    if (!target.outputFile.isEmpty()) {
        writePdf(document, target.outputFile, progress);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!target.printerName.isEmpty())
        printer.setPrinterName(target.printerName);
    // Qt ignores an unknown printer name and keeps the printer it had, and with no printer at all
    // it turns to PDF output. Comparing the name and the format catches both.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat ||
        (!target.printerName.isEmpty() && printer.printerName() != target.printerName))
        throw ReportError(QStringLiteral("A impressora \"%1\" não está disponível")
                              .arg(target.printerName.isEmpty() ? QStringLiteral("(padrão)") : target.printerName));
    printer.setCopyCount(target.copies);
    printDocument(document, printer, progress);
}

}  // namespace tavro::report
