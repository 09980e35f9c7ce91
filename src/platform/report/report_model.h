#pragma once
// The banded report as plain data: page settings, typed bands and the elements
// on them. No widget and no painting here; the layout engine reads a report and
// its datasets and produces pages, the renderers draw those pages.
//
// Units: the paper and its margins in millimetres; every position and size on
// a band in pixels at 96 per inch, as report designers store them, measured
// from the band's top-left corner (the left page margin).
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace tavro::report {

constexpr double kPixelsPerInch = 96.0;
constexpr double kMillimetresPerInch = 25.4;

constexpr double mmToPx(double mm)
{
    return mm * kPixelsPerInch / kMillimetresPerInch;
}
constexpr double pxToMm(double px)
{
    return px * kMillimetresPerInch / kPixelsPerInch;
}

enum class Orientation { Portrait, Landscape };

struct PageSetup {
    QSizeF paperMm{210.0, 297.0};  // A4, as it stands in portrait
    Orientation orientation = Orientation::Portrait;
    QMarginsF marginsMm{10.0, 10.0, 10.0, 10.0};

    // The paper as it is turned.
    QSizeF pageSizeMm() const;
    QSizeF pageSizePx() const;
    // The printable area inside the margins, in pixels.
    double bodyWidthPx() const;
    double bodyHeightPx() const;
};

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pixelSize = 13.0;  // at 96 per inch
    bool bold = false;
    bool italic = false;

    static double pointsToPixels(double points) { return points * kPixelsPerInch / 72.0; }
    bool operator==(const FontSpec&) const = default;
};

enum class Alignment { Left, Right, Center };

enum class ElementKind {
    Label,       // fixed caption
    DataText,    // a field of a dataset, formatted
    Memo,        // caption or field text wrapped into its width, may stretch downwards
    Image,       // a picture
    Shape,       // line or rectangle
    DateTime,    // the printing date and time
    Date,        // the printing date
    PageNumber,  // text with %1 = page number and %2 = page count
};

enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

struct Element {
    QString name;
    ElementKind kind = ElementKind::Label;
    double x = 0, y = 0, width = 0, height = 0;

    QString text;     // caption of a label or memo; pattern of a page number
    QString dataset;  // data texts: empty for the band's dataset
    QString field;
    QString displayFormat;  // empty: the dataset field's own display format

    Alignment alignment = Alignment::Left;
    bool alignToBand = false;  // x follows the alignment to the band's edges
    bool autoSize = false;     // width follows the text
    bool autoStretch = false;  // height grows with the wrapped text
    bool wordWrap = false;
    bool visible = true;

    std::optional<FontSpec> font;  // none: the band's, else the report's
    QColor color = Qt::black;
    QColor background;  // invalid: transparent

    QImage image;
    bool stretchImage = true;

    ShapeKind shape = ShapeKind::HorizontalLine;
    double penWidth = 1.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
};

class Report;

// What a before-print handler sees: the band about to print (to change its
// elements or skip it), the report and the page being filled.
struct BandEvent {
    class Band& band;
    Report& report;
    int pageNumber = 1;
    bool print = true;  // false skips the band this time
};

enum class BandKind {
    PageHeader,
    Title,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetailHeader,
    SubDetail,
    SubDetailFooter,
    Summary,
    PageFooter
};

class Band {
public:
    Band() = default;
    Band(BandKind kind, QString name, double height) : kind(kind), name(std::move(name)), height(height) {}

    BandKind kind = BandKind::Detail;
    QString name;
    double height = 0;
    bool enabled = true;
    QColor background;      // invalid: none
    bool frameTop = false;  // a line along the band's top edge
    std::optional<FontSpec> font;
    std::vector<Element> elements;
    std::function<void(BandEvent&)> beforePrint;

    // The new element is placed 10 px to the right of the rightmost edge of
    // the elements already on the band (at 0 on an empty band); returns it.
    Element& append(Element element);
    // The right edge of the band's rightmost element (0 when it has none).
    double rightmostEdge() const;
    Element* find(const QString& elementName);
    const Element* find(const QString& elementName) const;
    Element& at(const QString& elementName);  // throws ReportError when absent
    // Removes the element by name; false when absent.
    bool remove(const QString& elementName);
};

// A sub-detail prints, for each master row, every row of its own dataset
// between its header and footer. With printIfEmpty off an empty dataset
// prints nothing at all, header and footer included.
struct SubDetail {
    QString dataset;
    Band header{BandKind::SubDetailHeader, QString(), 0};
    Band detail{BandKind::SubDetail, QString(), 0};
    Band footer{BandKind::SubDetailFooter, QString(), 0};
    bool printIfEmpty = false;
};

// A group header prints before the first master row and whenever the value of
// its field changes from one master row to the next.
struct Group {
    QString field;
    Band header{BandKind::GroupHeader, QString(), 0};
};

// Formats a field value with a display format into the printed text.
using ValueFormatter = std::function<QString(const QVariant& value, const QString& displayFormat)>;

// The formatter used when a report sets none: numbers with up to 15
// significant digits, dates as dd/MM/yyyy (with the time when it is not
// midnight), text unchanged; the display format is not interpreted.
QString defaultFormat(const QVariant& value, const QString& displayFormat);

class Report {
public:
    Report();

    QString name;
    QString title;  // the document title (window, printer job, PDF)
    PageSetup page;
    FontSpec font;

    QString dataset;  // the master dataset; empty prints the detail band once
    // Off: an empty master dataset yields no page at all.
    bool printIfEmpty = true;
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;

    Band pageHeader{BandKind::PageHeader, QStringLiteral("PageHeader"), 0};
    Band titleBand{BandKind::Title, QStringLiteral("Title"), 0};
    Band columnHeader{BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 0};
    std::vector<Group> groups;
    Band detail{BandKind::Detail, QStringLiteral("Detail"), 0};
    std::vector<SubDetail> subDetails;
    Band summary{BandKind::Summary, QStringLiteral("Summary"), 0};
    Band pageFooter{BandKind::PageFooter, QStringLiteral("PageFooter"), 0};

    QString dateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    ValueFormatter formatter = defaultFormat;

    // Runs once before the layout starts, after the datasets are at their first row.
    std::function<void(Report&)> beforePrint;

    // Every band in printing order (page header first, page footer last).
    std::vector<Band*> bands();
    // The band of that name; throws ReportError when absent.
    Band& band(const QString& bandName);
    // Band width inside the margins, in pixels.
    double bandWidth() const { return page.bodyWidthPx(); }
};

}  // namespace tavro::report
