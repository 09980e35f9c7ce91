// Switching the tagged clauses of a statement off twice changes nothing more
// than once, the same for on, and from the active form off and on again gives
// the same text back. Markers that overlap (no single reading) leave the text
// as it is, so these hold for any input.
#include <cstdint>
#include <cstdlib>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "dbhelpers/clause_switching.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 20000)
        return 0;
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The tags the text frames as active clauses.
    static const QRegularExpression marker(QStringLiteral(R"(/\*(\w+)\(I\)\*/)"));
    QStringList tags;
    for (auto it = marker.globalMatch(sql); it.hasNext();) {
        const QString tag = it.next().captured(1);
        if (!tags.contains(tag))
            tags << tag;
    }
    if (tags.isEmpty())
        tags << QStringLiteral("X");
    using tavro::dbhelpers::AlternaClausulas;
    const QString off = AlternaClausulas(sql, tags, false);
    if (AlternaClausulas(off, tags, false) != off)
        std::abort();
    const QString on = AlternaClausulas(off, tags, true);
    if (AlternaClausulas(on, tags, true) != on)
        std::abort();
    // From the active form, off and on again is the way back. A text that
    // still holds a remarked marker (a stray or unpaired one) is not in that
    // form, and its pairs are not guaranteed to match up again.
    for (const QString& tag : tags)
        if (on.contains(QStringLiteral("/*") + tag + QStringLiteral("(R)")) ||
            on.contains(tag + QStringLiteral("(R)*/")))
            return 0;
    if (AlternaClausulas(AlternaClausulas(on, tags, false), tags, true) != on)
        std::abort();
    return 0;
}
