/*
 * Implements the calculations and lookups behind the report data: page measures in pixels,
 * elements placed and found by name, values turned into text and bands gathered in printing order.
 * Name searches are linear and stop at the first match, so a duplicate name hides the later ones.
 * The pointers and references handed out lead into the report's own storage, so adding or removing
 * elements, groups or sub-details can leave them dangling.
 */
#include "platform/report/report_model.h"

#include <algorithm>

#include <QDateTime>

#include "platform/db/value.h"
#include "platform/report/report_error.h"

namespace tavro::report {

QSizeF PageSetup::pageSizeMm() const
{
    return orientation == Orientation::Portrait ? paperMm : paperMm.transposed();
}

QSizeF PageSetup::pageSizePx() const
{
    const QSizeF mm = pageSizeMm();
    return {mmToPx(mm.width()), mmToPx(mm.height())};
}

double PageSetup::bodyWidthPx() const
{
    // The margins apply to the page as turned, not to the portrait sheet. A4 portrait with 10 mm
    // margins leaves 190 mm, about 718 px.
    return mmToPx(pageSizeMm().width() - marginsMm.left() - marginsMm.right());
}

double PageSetup::bodyHeightPx() const
{
    return mmToPx(pageSizeMm().height() - marginsMm.top() - marginsMm.bottom());
}

Element& Band::append(Element element)
{
    // Overwrites the caller's x but keeps y: with right edges at 50 and 120, the new element
    // starts at 130.
    element.x = elements.empty() ? 0.0 : rightmostEdge() + 10.0;
    elements.push_back(std::move(element));
    return elements.back();
}

double Band::rightmostEdge() const
{
    double edge = 0;
    for (const Element& e : elements)
        edge = std::max(edge, e.right());
    return edge;
}

Element* Band::find(const QString& elementName)
{
    for (Element& e : elements)
        if (e.name == elementName)
            return &e;
    return nullptr;
}

const Element* Band::find(const QString& elementName) const
{
    return const_cast<Band*>(this)->find(elementName);
}

Element& Band::at(const QString& elementName)
{
    if (Element* e = find(elementName))
        return *e;
    throw ReportError(QStringLiteral("Band \"%1\" has no element \"%2\"").arg(name, elementName));
}

bool Band::remove(const QString& elementName)
{
    const auto it =
        std::find_if(elements.begin(), elements.end(), [&](const Element& e) { return e.name == elementName; });
    if (it == elements.end())
        return false;
    elements.erase(it);
    return true;
}

QString defaultFormat(const QVariant& value, const QString&)
{
    // Tested before the type, so a null number prints as empty text and not as 0.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return db::floatToString(value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A timestamp of exactly midnight counts as a plain date and loses its time.
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return value.toString();
    }
}

Report::Report() = default;

std::vector<Band*> Report::bands()
{
    // Built afresh on each call, so groups and sub-details added since the last one are included.
    std::vector<Band*> all{&pageHeader, &titleBand, &columnHeader};
    for (Group& g : groups)
        all.push_back(&g.header);
    all.push_back(&detail);
    for (SubDetail& s : subDetails) {
        all.push_back(&s.header);
        all.push_back(&s.detail);
        all.push_back(&s.footer);
    }
    all.push_back(&summary);
    all.push_back(&pageFooter);
    return all;
}

Band& Report::band(const QString& bandName)
{
    for (Band* b : bands())
        if (b->name == bandName)
            return *b;
    throw ReportError(QStringLiteral("Report \"%1\" has no band \"%2\"").arg(name, bandName));
}

}  // namespace tavro::report
