#pragma once
// How values cross the engine layer: QVariant, with an invalid QVariant as
// SQL null, double for every number, QString for text, QDateTime (local, no
// zone conversion) for dates and QByteArray for blobs.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tavro::db {

enum class FieldType { Unknown, Float, Text, DateTime, Blob };

// Date-times as the original counted them: whole days since 30 December 1899
// plus the elapsed fraction of the day.
double toDayCount(const QDateTime& dateTime);
QDateTime fromDayCount(double days);

// The local date-time QDateTime(date, time) gives, made about a quarter more
// cheaply: the constructor has the C library turn the wall time into an
// instant every time (mktime), and the drivers make one for every date of
// every row. Here each day's offset from UTC is asked once per thread and the
// value made from its instant; a day whose offset changes (a daylight-saving
// switch) is left to the constructor. The zone is pinned when the first
// connection opens, so a day's offset stays what it was when first asked.
QDateTime localDateTime(QDate date, QTime time);

// The text of a value's UTF-8 bytes, as QString::fromUtf8 makes it. Most
// texts a database returns are plain ASCII, which is widened directly, some
// fifty instructions fewer a text; the drivers make one for every new text.
QString textFromUtf8(const char* bytes, qsizetype size);

// Numbers as text the way the original's general float format wrote them: up
// to 15 significant digits, the process's decimal separator (a comma unless
// set otherwise at start-up).
QString floatToString(double value);
void setDecimalSeparator(QChar separator);
QChar decimalSeparator();
// The thousands separator of formatted numbers (a full stop unless set
// otherwise); kept beside the decimal one so the process has one of each.
void setThousandSeparator(QChar separator);
QChar thousandSeparator();

// The type a value carries (Unknown for null).
FieldType fieldTypeOf(const QVariant& value);

// A plain decimal: an optional sign, digits and an optional fraction
// ("-12.50", "7.", ".5"); no exponent, no blanks.
bool isDecimalText(const QString& text);
// A plain decimal without a '+', leading zeros or zeros ending its fraction:
// "+007.50" is "7.5", "-3.000" is "-3", "-0.0" is "0".
QString canonicalDecimal(const QString& text);
// True when `text`, a plain decimal, and the double are the same number as
// written: the double's shortest text reads as the same decimal.
bool sameDecimal(const QString& text, double value);

}  // namespace tavro::db
