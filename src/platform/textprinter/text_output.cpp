/*
 * Renders a job into one string and writes it as UTF-8. A page is built as a list of lines sized
 * by its last used row, so rows and columns counted from 1 become indexes from 0.
 */
#include "platform/textprinter/text_output.h"

#include <QStringList>

#include "platform/textprinter/output_file.h"

namespace tavro::textprinter {

namespace {

QStringList pageLines(const PrintPage& page)
{
    QStringList lines(page.lastUsedRow());
    for (const PlacedText& t : page.texts) {
        QString& line = lines[t.row - 1];
        const qsizetype start = t.column - 1;
        // Pads only as far as this text needs: 5 characters at column 10 start at index 9 and
        // widen a shorter line to 14.
        if (line.size() < start + t.text.size())
            line = line.leftJustified(start + t.text.size(), QLatin1Char(' '));
        line.replace(start, t.text.size(), t.text);
    }
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
            --end;
        line.truncate(end);
    }
    // Only rows at the end go; empty rows between texts stay, as they hold the vertical position.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

QString renderPlainText(const PrintJob& job)
{
    QString out;
    for (int i = 0; i < job.pageCount(); ++i) {
        if (i > 0)
            out += QStringLiteral("\f\n");
        for (const QString& line : pageLines(job.pages[size_t(i)]))
            out += line + QLatin1Char('\n');
    }
    return out;
}

void writeTextFile(const PrintJob& job, const QString& path)
{
    writeOutputFile(path, renderPlainText(job).toUtf8());
}

}  // namespace tavro::textprinter
