/*
 * Flattens a laid-out document into JSON, page by page and in the order the items were placed, so
 * a change of print order shows as a difference too. Names are looked up from the items' indexes,
 * which makes the dump independent of how those are numbered.
 */
#include "platform/report/page_dump.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tavro::report {

namespace {
// Hides the noise of summed doubles: 0.1 + 0.2 dumps as 0.3, and 123.456 as 123.46.
double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}
}  // namespace

QJsonArray pageDump(const Document& document)
{
    QJsonArray dump;
    for (int p = 0; p < document.pageCount(); ++p) {
        for (const PageItem& item : document.pages[p].items) {
            dump.append(QJsonObject{{QStringLiteral("page"), p + 1},
                                    {QStringLiteral("band"), document.bandName(item)},
                                    {QStringLiteral("element"), document.elementName(item)},
                                    {QStringLiteral("x"), rounded(item.rect.x())},
                                    {QStringLiteral("y"), rounded(item.rect.y())},
                                    {QStringLiteral("w"), rounded(item.rect.width())},
                                    {QStringLiteral("h"), rounded(item.rect.height())},
                                    {QStringLiteral("text"), item.text}});
        }
    }
    return dump;
}

QString pageDumpText(const Document& document)
{
    return QString::fromUtf8(QJsonDocument(pageDump(document)).toJson(QJsonDocument::Indented));
}

}  // namespace tavro::report
