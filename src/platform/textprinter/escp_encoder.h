#pragma once
// ESC/P bytes of a job for a dot-matrix printer or a raw queue.
//
// Job: ESC @, line spacing (ESC 2 / ESC 0), page length in lines (ESC C n,
// when the rows fit 1..127), default pitch. Between texts the printer is at
// the default pitch with no style on. Per page the texts go row by row, and
// by column within a row; rows are reached with CR and line feeds, columns
// with ESC $ (1/60 in from the left margin), or with CR and spaces at 17 cpi,
// where a column is not a whole number of 1/60 in. A text whose column the
// head has already passed (see line_placement.h) gets no move back: one
// blank, then the text, never printed back over the previous one. Around each text: its
// pitch (when not the default), then bold, italic, underline, double width;
// after it the same switched off and the default pitch back. Every page ends
// with CR FF, so the last one is ejected too.
#include <QByteArray>

#include "platform/textprinter/print_job.h"

namespace tavro::textprinter {

class ProgressReporter;

QByteArray encodeEscP(const PrintJob& job, ProgressReporter* progress = nullptr);
void writeEscPFile(const PrintJob& job, const QString& path, ProgressReporter* progress = nullptr);

// Full pitch state, pitch command first (condensed on or off explicitly).
QByteArray escpPitchBytes(Pitch pitch);

}  // namespace tavro::textprinter
