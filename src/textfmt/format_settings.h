#pragma once
// The process-wide format settings the library's own code formats and parses
// with: the short date format. The plug-in's start-up fixes it to
// "dd/mm/yyyy". The decimal and thousands separators are the engine layer's
// (db::decimalSeparator, db::thousandSeparator), which field texts and the
// platform's controls use too, so the process has one of each.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace tavro::textfmt {

struct FormatSettings {
    // Date pattern with d, m and y runs ("dd/mm/yyyy"); m is the month.
    QString shortDateFormat = QStringLiteral("yyyy-mm-dd");
};

// The one instance of the process.
FormatSettings& formatSettings();

// The date (or the date part) in the short date format.
QString DateToStr(const QDate& date);
QString DateToStr(const QDateTime& dateTime);
// Parses a date written in the short date format; invalid QDate when it is not.
QDate StrToDate(const QString& text);

// Formats a number with a decimal pattern: '0' a digit always shown, '#' a
// digit shown when significant, the first '.' the decimal separator, any ','
// turns on thousands grouping, text in quotes and other characters are copied.
// Up to three sections split by ';' (positive; negative; zero). Separators come
// from db::decimalSeparator() and db::thousandSeparator(). Halves round away from zero.
QString FormatFloat(const QString& pattern, double value);

}  // namespace tavro::textfmt
