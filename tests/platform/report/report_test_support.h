#pragma once
#include <QJsonArray>
#include <QJsonObject>

#include "platform/report/document.h"
#include "platform/report/page_dump.h"
#include "platform/report/text_measure.h"

namespace tavro::report::test {

// Every character 6 px wide, lines 10 px high: layout arithmetic without fonts.
class FixedMeasurer : public TextMeasurer {
public:
    double textWidth(const FontSpec&, const QString& text) override { return 6.0 * text.size(); }
    double wrappedHeight(const FontSpec&, const QString& text, double width) override
    {
        const int perLine = qMax(1, int(width / 6.0));
        return 10.0 * qMax(1, int((text.size() + perLine - 1) / perLine));
    }
};

// The dump entries of one element, in placement order.
inline std::vector<QJsonObject> itemsOf(const Document& document, const QString& element)
{
    std::vector<QJsonObject> out;
    for (const auto& v : pageDump(document))
        if (v.toObject().value("element").toString() == element)
            out.push_back(v.toObject());
    return out;
}

// Texts of one band on one page (pages from 1), in placement order.
inline QStringList textsOf(const Document& document, int page, const QString& band)
{
    QStringList out;
    for (const auto& v : pageDump(document)) {
        const QJsonObject o = v.toObject();
        if (o.value("page").toInt() == page && o.value("band").toString() == band &&
            !o.value("text").toString().isEmpty())
            out << o.value("text").toString();
    }
    return out;
}

}  // namespace tavro::report::test
