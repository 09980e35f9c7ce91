#pragma once
// Fixed-width text helpers for the text-printer layouts: repeat a character,
// strip blanks, pad to a width, and fold accented letters to plain ASCII.
// A blank is U+0020 only; tabs and other white space are ordinary characters.
#include <QChar>
#include <QString>

namespace tavro::textfmt {

// The character repeated count times; empty when count <= 0.
QString Replica(QChar c, int count);
// Without trailing blanks.
QString TiraEspacosDireita(const QString& text);
// Without leading blanks.
QString TiraEspacosEsquerda(const QString& text);
// Without leading and trailing blanks.
QString TiraEspacos(const QString& text);
// Blanks, then the stripped text. The number of blanks is width minus the
// length before stripping, so blanks of the text itself shorten the result.
QString PreencheEsquerda(const QString& text, int width);
// The stripped text, then the same run of blanks as PreencheEsquerda.
QString PreencheDireita(const QString& text, int width);
// One character in, one character out: accented letters and a few symbols
// become the ASCII a plain text printer can print.
QString RemoveAcentos(const QString& text);

}  // namespace tavro::textfmt
