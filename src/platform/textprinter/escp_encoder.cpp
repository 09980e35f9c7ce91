/*
 * Turns a job into one ESC/P byte stream, held in memory. encodeEscP() writes the printer setup,
 * then appendPage() walks the texts in print order and appendText() positions and styles each. The
 * code tracks the paper line itself and relies on the default pitch being restored after each
 * text, because columns are reckoned at that pitch.
 */
#include "platform/textprinter/escp_encoder.h"

#include "platform/textprinter/line_placement.h"
#include "platform/textprinter/output_file.h"
#include "platform/textprinter/progress.h"

namespace tavro::textprinter {

namespace {

constexpr char ESC = 0x1B;

// Appends byte by byte so that zero parameters, as in the "off" commands, are kept rather than
// ending a string.
QByteArray esc(std::initializer_list<char> bytes)
{
    QByteArray out;
    out.append(ESC);
    for (char b : bytes)
        out.append(b);
    return out;
}

// 1/60 in per column at the default pitch, 0 when not whole (17.14 cpi).
int unitsPerColumn(Pitch pitch)
{
    // 60 divided by the pitch: 60 / 12 = 5. At 17.14 cpi it would be 3.5, hence the 0 that sends
    // appendPosition() to spaces.
    switch (pitch) {
    case Pitch::Cpi10:
        return 6;
    case Pitch::Cpi12:
        return 5;
    case Pitch::Cpi15:
        return 4;
    case Pitch::Cpi20:
        return 3;
    case Pitch::Cpi17:
        return 0;
    }
    return 0;
}

QByteArray textBytes(const QString& text)
{
    // Placed texts are already ASCII; anything else would be a printer command.
    QByteArray out = text.toLatin1();
    // Each offending byte is replaced by one '?', so the text keeps its width: an ESC or a Latin-1
    // "ç" (0xE7) both become '?'.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            c = '?';
    return out;
}

void appendPosition(QByteArray& out, int column, Pitch defaultPitch)
{
    const int units = unitsPerColumn(defaultPitch);
    if (units > 0) {
        // Columns start at 1 and the position goes low byte first. Column 81 at 12 cpi is 80 * 5 =
        // 400 = 0x190, sent as 0x90 0x01.
        const int position = (column - 1) * units;
        out += esc({0x24, char(position & 0xFF), char((position >> 8) & 0xFF)});
    } else {
        // The blanks are as wide as a column only at the default pitch, so this must come before
        // the text's own pitch is set. Column 1 needs none.
        out.append('\r');
        out.append(QByteArray(column - 1, ' '));
    }
}

// A text the head has already passed follows on from where the head is,
// after one blank at the default pitch: the printer never moves back left
// over what it printed.
void appendText(QByteArray& out, const PlacedText& t, const TextPlacement& at, Pitch defaultPitch)
{
    if (!at.shifted)
        appendPosition(out, t.column, defaultPitch);
    else if (!t.text.isEmpty())
        out.append(' ');
    const Pitch pitch = effectivePitch(t.styles, defaultPitch);
    if (pitch != defaultPitch)
        out += escpPitchBytes(pitch);
    if (t.styles.testFlag(TextStyle::Bold))
        out += esc({0x45});
    if (t.styles.testFlag(TextStyle::Italic))
        out += esc({0x34});
    if (t.styles.testFlag(TextStyle::Underline))
        out += esc({0x2D, 0x01});
    if (t.styles.testFlag(TextStyle::Expanded))
        out += esc({0x57, 0x01});
    out += textBytes(t.text);
    // Styles go off in the reverse of the order they came on, and the pitch is restored last.
    if (t.styles.testFlag(TextStyle::Expanded))
        out += esc({0x57, 0x00});
    if (t.styles.testFlag(TextStyle::Underline))
        out += esc({0x2D, 0x00});
    if (t.styles.testFlag(TextStyle::Italic))
        out += esc({0x35});
    if (t.styles.testFlag(TextStyle::Bold))
        out += esc({0x46});
    if (pitch != defaultPitch)
        out += escpPitchBytes(defaultPitch);
}

void appendPage(QByteArray& out, const PrintPage& page, const PageGeometry& geometry)
{
    const std::vector<TextPlacement> placements = placeTexts(page, geometry);
    int line = 1;
    // The index refers to page.texts and to placements alike, so the two must stay parallel.
    for (size_t index : printOrder(page)) {
        const PlacedText& t = page.texts[index];
        if (t.row > line) {
            out.append('\r');
            out.append(QByteArray(t.row - line, '\n'));
            line = t.row;
        }
        appendText(out, t, placements[index], geometry.defaultPitch);
    }
    // Sent for a page without texts too, which therefore still feeds a sheet.
    out.append("\r\f");
}

}  // namespace

QByteArray escpPitchBytes(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return QByteArray("\x12\x1B\x50", 3);
    case Pitch::Cpi12:
        return QByteArray("\x12\x1B\x4D", 3);
    case Pitch::Cpi15:
        return QByteArray("\x12\x1B\x67", 3);
    // 17 and 20 cpi are the 10 and 12 cpi pitches with condensed (0x0F) switched on; the cases
    // above begin with 0x12, which switches it off.
    case Pitch::Cpi17:
        return QByteArray("\x1B\x50\x0F", 3);
    case Pitch::Cpi20:
        return QByteArray("\x1B\x4D\x0F", 3);
    }
    return {};
}

QByteArray encodeEscP(const PrintJob& job, ProgressReporter* progress)
{
    const PageGeometry& g = job.geometry;
    // The reset must come first, since it would undo the spacing, page length and pitch set below.
    QByteArray out = esc({0x40});
    out += g.linesPerInch == LinesPerInch::Eight ? esc({0x30}) : esc({0x32});
    // ESC C counts lines at the spacing just set.
    if (g.rows >= 1 && g.rows <= 127)
        out += esc({0x43, char(g.rows)});
    out += escpPitchBytes(g.defaultPitch);
    if (progress)
        progress->start(job.pageCount());
    for (int i = 0; i < job.pageCount(); ++i) {
        appendPage(out, job.pages[size_t(i)], g);
        if (progress)
            progress->pageDone(i + 1);
    }
    if (progress)
        progress->finish();
    return out;
}

void writeEscPFile(const PrintJob& job, const QString& path, ProgressReporter* progress)
{
    // The whole job is encoded before the output function is called, so an exception while
    // encoding leaves the path untouched.
    writeOutputFile(path, encodeEscP(job, progress));
}

}  // namespace tavro::textprinter
