/*
 * Holds what the report pages share, plus the functions that build their elements. The constructor
 * installs the value formatter and a hook that calls the virtual BeforePrint, whose base version
 * loads the logo into QRImage1. Datasets must be registered by name before Layout or Preview,
 * which pass the same report and source map on.
 */
#include "reports/report_base.h"

#include "dbhelpers/query_helpers.h"
#include "platform/db/value.h"
#include "platform/report/preview.h"
#include "platform/report/query_cursor.h"
#include "textfmt/format_settings.h"

namespace tavro::reports {

QString formatValue(const QVariant& value, const QString& displayFormat)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return displayFormat.isEmpty() ? db::floatToString(value.toDouble())
                                       : textfmt::FormatFloat(displayFormat, value.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString date = textfmt::DateToStr(dt);
        // A time of exactly midnight counts as no time, so only the date prints; half past two in
        // the afternoon adds " 14:30:00".
        return dt.time() == QTime(0, 0) ? date : date + dt.time().toString(QStringLiteral(" hh:mm:ss"));
    }
    case QMetaType::QDate:
        return textfmt::DateToStr(value.toDate());
    default:
        return value.toString();
    }
}

RelatorioBase::RelatorioBase() : logoSource([] { return dbhelpers::LogotipoEmpresa(); })
{
    Relatorio.formatter = formatValue;
    // BeforePrint is resolved when the hook runs, after construction, so an override in a derived
    // class is reached.
    Relatorio.beforePrint = [this](report::Report&) { BeforePrint(); };
}

RelatorioBase::~RelatorioBase() = default;

report::Element& RelatorioBase::element(const QString& bandName, const QString& name)
{
    return Relatorio.band(bandName).at(name);
}

void RelatorioBase::CarregaLogotipo()
{
    if (!logoEnabled || logoTag != 0)
        return;
    // Set before the attempt, so a load that fails is not tried again for each page header or
    // later preview. Putting the tag back to 0 allows another try.
    logoTag = 1;
    try {
        element(QStringLiteral("QRBand2"), QStringLiteral("QRImage1")).image = logoSource ? logoSource() : QImage();
    } catch (...) {
        // The report prints without a logo.
    }
}

void RelatorioBase::BeforePrint()
{
    CarregaLogotipo();
}

void RelatorioBase::setDataset(const QString& name, db::Query& query)
{
    auto cursor = std::make_unique<report::QueryCursor>(query);
    // The plain pointer must be stored before the move, which leaves cursor empty. Replacing the
    // entry in owned_ then frees any earlier cursor of that name, which sources_ no longer points
    // to.
    sources_[name] = cursor.get();
    owned_[name] = std::move(cursor);
}

void RelatorioBase::setDataset(const QString& name, report::DataCursor& cursor)
{
    // Frees a cursor owned under the same name. The new one stays the caller's and must live as
    // long as the report reads it.
    owned_.erase(name);
    sources_[name] = &cursor;
}

report::DataSources RelatorioBase::sources() const
{
    return sources_;
}

report::Document RelatorioBase::Layout(const report::LayoutOptions& options)
{
    return report::layoutReport(Relatorio, sources_, options);
}

bool RelatorioBase::Preview()
{
    return report::previewReport(Relatorio, sources_);
}

report::Element makeLabel(const QString& name, const QString& caption, double x, double y, double width, double height)
{
    report::Element e;
    e.name = name;
    e.text = caption;
    e.x = x;
    e.y = y;
    e.width = width;
    e.height = height;
    // A width of 0 is the signal to size the label by its text.
    e.autoSize = width == 0;
    return e;
}

report::Element makeSysData(const QString& name, report::ElementKind kind, double x, double y, double width,
                            double height)
{
    report::Element e = makeLabel(name, {}, x, y, width, height);
    e.kind = kind;
    e.autoSize = true;  // system data widen to their text
    return e;
}

report::Element makeLine(const QString& name, double x, double y, double width, double penWidth)
{
    report::Element e;
    e.name = name;
    e.kind = report::ElementKind::Shape;
    e.shape = report::ShapeKind::HorizontalLine;
    e.x = x;
    e.y = y;
    e.width = width;
    // The box is as high as the pen is wide, so a 3 px rule takes up 3 px.
    e.height = penWidth;
    e.penWidth = penWidth;
    return e;
}

}  // namespace tavro::reports
