#include "platform/textprinter/pdf_output.h"

#include <QBuffer>
#include <QPdfWriter>

#include "platform/textprinter/output_file.h"
#include "platform/textprinter/page_renderer.h"

namespace tavro::textprinter {

QByteArray renderPdf(const PrintJob& job, ProgressReporter* progress)
{
    QByteArray bytes;
    {
        // Drawn in memory so a bad path fails in one place, with the path named.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(job.title);
        writer.setCreator(QStringLiteral("Tavro"));
        paintJob(writer, job, progress);
    }
    return bytes;
}

void writePdfFile(const PrintJob& job, const QString& path, ProgressReporter* progress)
{
    writeOutputFile(path, renderPdf(job, progress));
}

}  // namespace tavro::textprinter
