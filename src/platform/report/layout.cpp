/*
 * Turns a report and its cursors into positioned items in one forward pass. A band takes the same
 * path wherever it prints: its handler is asked, prepare() works out texts, sizes and styles
 * without a position, and emitBand() appends the result to the last page of document_. PageFrame
 * keeps the height used so far and tells when a body band needs a new page. Texts that show the
 * page count are noted on the way and completed at the end. An Engine serves one run(), which
 * moves the document out.
 */
#include "platform/report/layout.h"

#include <QHash>

#include "platform/report/pagination.h"
#include "platform/report/report_error.h"
#include "platform/report/text_measure.h"

namespace tavro::report {

namespace {

// The kinds whose width autoSize may take from their text. A memo is left out because it wraps
// within its design width.
bool sizesToText(ElementKind kind)
{
    return kind == ElementKind::Label || kind == ElementKind::DataText || kind == ElementKind::DateTime ||
           kind == ElementKind::Date || kind == ElementKind::PageNumber;
}

// One band's elements with their texts and final sizes, before the band has a
// place on a page.
struct PreparedItem {
    // Points into the band's own element list, so that list must not change between prepare() and
    // emitBand().
    const Element* element;
    QRectF rect;  // y relative to the band's top
    QString text;
    int style;
};

struct PreparedBand {
    std::vector<PreparedItem> items;
    double height = 0;
};

// The working state of one layout. The report, the sources and the options are held by reference
// and must outlive it.
class Engine {
public:
    // The frame starts with no height and is replaced by openPage() before a band is placed.
    Engine(Report& report, const DataSources& sources, const LayoutOptions& options)
        : report_(report),
          sources_(sources),
          options_(options),
          measurer_(options.measurer ? options.measurer : &fontMetrics_),
          printedAt_(options.printedAt.isValid() ? options.printedAt : QDateTime::currentDateTime()),
          frame_(0, 0)
    {
        document_.title = report.title;
    }

    Document run()
    {
        DataCursor* master = report_.dataset.isEmpty() ? nullptr : cursor(report_.dataset);
        if (master)
            master->first();
        // Looking up each sub-detail's cursor here makes a missing dataset fail before a page is
        // opened instead of midway.
        for (SubDetail& s : report_.subDetails)
            cursor(s.dataset)->first();
        if (report_.beforePrint)
            report_.beforePrint(report_);
        // Copied after the report's handler has run, so that page settings it changes reach the
        // document.
        document_.page = report_.page;

        if (master && master->eof() && !report_.printIfEmpty)
            return std::move(document_);

        openPage();
        printBand(report_.titleBand, master);
        if (!master) {
            printBand(report_.detail, nullptr);
            printSubDetails();
        } else {
            std::vector<QVariant> groupValues(report_.groups.size());
            bool firstRow = true;
            for (; !master->eof(); master->next()) {
                // True on the first row whatever the values: a null first value could equal the
                // still empty entry in groupValues, and the header would not print.
                bool changed = firstRow;
                for (std::size_t g = 0; g < report_.groups.size(); ++g) {
                    // Once one level changes, the deeper levels print their headers too. With
                    // groups on city and street, a new city prints both headers even if the
                    // street's value is the same, while a new street alone prints only the second.
                    // The value is stored in either case, ready for the next row.
                    const QVariant value = master->value(report_.groups[g].field);
                    changed = changed || value != groupValues[g];
                    groupValues[g] = value;
                    if (changed)
                        printBand(report_.groups[g].header, master);
                }
                firstRow = false;
                printBand(report_.detail, master);
                printSubDetails();
            }
        }
        printBand(report_.summary, master);
        closePage(/*last=*/true);
        // Has to follow the last closePage(), because the footer may hold a page-count pattern and
        // its page must be counted.
        fillPageCounts();
        return std::move(document_);
    }

private:
    // A name mapped to a null pointer counts as missing, so the returned cursor is never null.
    DataCursor* cursor(const QString& name) const
    {
        const auto it = sources_.find(name);
        if (it == sources_.end() || !it->second)
            throw ReportError(QStringLiteral("Report \"%1\" has no dataset \"%2\"").arg(report_.name, name));
        return it->second;
    }

    void printSubDetails()
    {
        for (SubDetail& s : report_.subDetails) {
            DataCursor* c = cursor(s.dataset);
            // Rewound on each call, since run() comes here once per master row and the previous
            // call left the cursor at its end.
            c->first();
            if (c->eof() && !s.printIfEmpty)
                continue;
            printBand(s.header, c);
            for (; !c->eof(); c->next())
                printBand(s.detail, c);
            printBand(s.footer, c);
        }
    }

    // The space is reserved whenever the footer is enabled, even on a page where its handler or
    // pageFooterOnLastPage keeps it from printing.
    double footerHeight() const { return report_.pageFooter.enabled ? report_.pageFooter.height : 0; }

    void openPage()
    {
        document_.pages.emplace_back();
        ++pageNumber_;
        // Asked before the page's bands are prepared. The exception leaves run(), so the pages
        // laid out so far are dropped with the engine.
        if (options_.progress && !options_.progress(pageNumber_))
            throw ReportCancelled();
        frame_ = PageFrame(report_.page.bodyHeightPx(), footerHeight());
        // Stays 0 when neither header emits anything, so that onlyHeadersOnPage() then tests for
        // an empty page.
        headerItems_ = 0;
        // Page and column headers get no cursor, and neither does the footer: a data text in them
        // must name its own dataset, or textOf() throws.
        if (pageNumber_ > 1 || report_.pageHeaderOnFirstPage)
            placeWithoutBreak(report_.pageHeader, nullptr);
        placeWithoutBreak(report_.columnHeader, nullptr);
    }

    void closePage(bool last)
    {
        Band& footer = report_.pageFooter;
        if (last && !report_.pageFooterOnLastPage)
            return;
        // The footer is pinned to footerTop() instead of being stacked with place(), so a
        // stretched one grows downward from that line.
        if (printsNow(footer))
            emitBand(footer, prepare(footer, nullptr), frame_.footerTop());
    }

    // Whether the band prints here: enabled, and its before-print handler,
    // asked once for this placing, lets it.
    bool printsNow(Band& band)
    {
        if (!band.enabled)
            return false;
        BandEvent event{band, report_, pageNumber_};
        if (band.beforePrint)
            band.beforePrint(event);
        return event.print;
    }

    // For the headers printed by openPage(). Going through printBand() could open another page
    // from inside openPage() when a header does not fit.
    void placeWithoutBreak(Band& band, DataCursor* data)
    {
        if (!printsNow(band))
            return;
        const PreparedBand prepared = prepare(band, data);
        emitBand(band, prepared, frame_.place(prepared.height));
    }

    // The handler is asked and the band measured before a break is decided, so the event carries
    // the number of the page being filled even if the band then moves to the next one.
    void printBand(Band& band, DataCursor* data)
    {
        if (!printsNow(band))
            return;
        const PreparedBand prepared = prepare(band, data);
        // With a body of 1000, a footer of 50 and 900 already used, a band of 60 would end at 960,
        // below the footer's top at 950, so it starts the next page.
        if (!frame_.fits(prepared.height) && !onlyHeadersOnPage()) {
            closePage(/*last=*/false);
            openPage();
        }
        emitBand(band, prepared, frame_.place(prepared.height));
    }

    // A band taller than an empty page is placed anyway (and cut at the
    // footer) rather than pushing page after page.
    bool onlyHeadersOnPage() const { return document_.pages.back().items.size() == headerItems_; }

    // A memo is fixed text until it has a field; then it is read like a data text. The element's
    // own dataset and display format win over the band's cursor and the field's format.
    QString textOf(const Element& e, DataCursor* data)
    {
        switch (e.kind) {
        case ElementKind::Label:
            return e.text;
        case ElementKind::Memo:
            if (e.field.isEmpty())
                return e.text;
            [[fallthrough]];
        case ElementKind::DataText: {
            DataCursor* c = e.dataset.isEmpty() ? data : cursor(e.dataset);
            if (!c)
                throw ReportError(
                    QStringLiteral("Data text \"%1\" of report \"%2\" has no dataset").arg(e.name, report_.name));
            const QString format = e.displayFormat.isEmpty() ? c->displayFormat(e.field) : e.displayFormat;
            return report_.formatter(c->value(e.field), format);
        }
        case ElementKind::DateTime:
            return printedAt_.toString(report_.dateTimeFormat);
        case ElementKind::Date:
            return printedAt_.toString(report_.dateFormat);
        case ElementKind::PageNumber:
            return e.text.isEmpty() ? QStringLiteral("%1") : e.text;  // filled when placed
        case ElementKind::Image:
        case ElementKind::Shape:
            break;
        }
        return {};
    }

    int styleOf(const Element& e, const FontSpec& font)
    {
        // Auto-stretch implies word wrap: prepare() sizes such an element for wrapped lines, so
        // they have to be drawn wrapped too.
        ItemStyle style{font,
                        e.color,
                        e.background,
                        e.alignment,
                        e.wordWrap || e.autoStretch || e.kind == ElementKind::Memo,
                        e.stretchImage,
                        e.shape,
                        e.penWidth};
        return intern(style);
    }

    // Returns the index of an equal style, adding it when new. The last one used is tried first,
    // which spares the scan for runs of like elements. Styles are only appended, so indexes
    // already given to items stay valid.
    int intern(const ItemStyle& style)
    {
        if (lastStyle_ >= 0 && document_.styles[lastStyle_] == style)
            return lastStyle_;
        for (std::size_t i = 0; i < document_.styles.size(); ++i)
            if (document_.styles[i] == style)
                return lastStyle_ = int(i);
        document_.styles.push_back(style);
        return lastStyle_ = int(document_.styles.size() - 1);
    }

    PreparedBand prepare(const Band& band, DataCursor* data)
    {
        PreparedBand prepared;
        prepared.items.reserve(band.elements.size());
        std::vector<StretchingElement> stretching;
        // Fonts are inherited: the element's own, else the band's, else the report's.
        const FontSpec& bandFont = band.font ? *band.font : report_.font;
        for (const Element& e : band.elements) {
            if (!e.visible)
                continue;
            const FontSpec& font = e.font ? *e.font : bandFont;
            QString text = textOf(e, data);
            double width = e.width;
            // Stretching wins over auto-size, because wrapping needs a fixed width to break the
            // lines at. The width must be final before x is computed, as right and centre
            // alignment depend on it.
            if (e.autoSize && sizesToText(e.kind) && !e.autoStretch)
                width = measurer_->textWidth(font, text);
            const double x = e.alignToBand ? alignedToBandX(e.x, width, report_.bandWidth(), e.alignment) : e.x;
            double height = e.height;
            if (e.autoStretch) {
                const double needed = measurer_->wrappedHeight(font, text, width);
                stretching.push_back({e.y, e.height, needed});
                height = std::max(height, needed);
            }
            prepared.items.push_back({&e, QRectF(x, e.y, width, height), std::move(text), styleOf(e, font)});
        }
        prepared.height = stretchedBandHeight(band.height, stretching);
        return prepared;
    }

    // The hash saves a search through the list. Both must grow together, because the stored index
    // is the name's position in the list.
    int nameIndex(QStringList& names, QHash<QString, int>& index, const QString& name)
    {
        const auto it = index.constFind(name);
        if (it != index.constEnd())
            return *it;
        names.push_back(name);
        return index[name] = int(names.size() - 1);
    }

    int imageIndex(const QImage& image)
    {
        // Copies of one QImage share a cache key until one is modified, so a logo repeated on many
        // pages is stored once. Equal pictures loaded separately are stored separately.
        const auto it = images_.constFind(image.cacheKey());
        if (it != images_.constEnd())
            return *it;
        document_.images.push_back(image);
        return images_[image.cacheKey()] = int(document_.images.size() - 1);
    }

    void emitBand(const Band& band, const PreparedBand& prepared, double top)
    {
        auto& items = document_.pages.back().items;
        const int bandIndex = nameIndex(document_.bandNames, bandIndex_, band.name);
        const double width = report_.bandWidth();
        // The fill goes in ahead of the frame and the elements, so that drawing in list order
        // leaves them on top. It uses the prepared height and therefore covers a stretched band
        // whole.
        if (band.background.isValid()) {
            ItemStyle fill;
            fill.background = band.background;
            fill.shape = ShapeKind::Rectangle;
            fill.penWidth = 0;
            items.push_back({ElementKind::Shape,
                             bandIndex,
                             nameIndex(document_.elementNames, elementIndex_, kBandBackground),
                             intern(fill),
                             -1,
                             QRectF(0, top, width, prepared.height),
                             {}});
        }
        if (band.frameTop) {
            ItemStyle line;
            items.push_back({ElementKind::Shape,
                             bandIndex,
                             nameIndex(document_.elementNames, elementIndex_, kBandFrame),
                             intern(line),
                             -1,
                             QRectF(0, top, width, 0),
                             {}});
        }
        for (const PreparedItem& p : prepared.items) {
            const Element& e = *p.element;
            PageItem item{e.kind,  bandIndex, nameIndex(document_.elementNames, elementIndex_, e.name),
                          p.style, -1,        p.rect.translated(0, top),
                          p.text};
            if (e.kind == ElementKind::Image) {
                if (e.image.isNull())
                    continue;  // an empty picture prints nothing
                item.image = imageIndex(e.image);
            } else if (e.kind == ElementKind::PageNumber) {
                // On page 3 of 12, "Page %1 of %2" becomes "Page 3 of %2" here and "Page 3 of 12"
                // in fillPageCounts().
                item.text = item.text.arg(pageNumber_);
                // Noted before the push_back below, while items.size() is still the index this
                // item will get.
                if (needsPageCount(p.text))
                    pageCountItems_.push_back({int(document_.pages.size() - 1), int(items.size())});
            }
            items.push_back(std::move(item));
        }
        // Counts what the headers put on the page, so that onlyHeadersOnPage() can tell whether a
        // body band has followed.
        if (band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader)
            headerItems_ = items.size();
    }

    void fillPageCounts()
    {
        const QString count = QString::number(document_.pageCount());
        for (const auto& [page, index] : pageCountItems_) {
            QString& text = document_.pages[page].items[index].text;
            text.replace(QLatin1String("%2"), count);
        }
    }

    Report& report_;
    const DataSources& sources_;
    const LayoutOptions& options_;
    FontMetricsMeasurer fontMetrics_;
    TextMeasurer* measurer_;
    // Fixed once per layout, so that dates and times agree on all pages.
    QDateTime printedAt_;
    Document document_;
    PageFrame frame_;
    int pageNumber_ = 0;
    std::size_t headerItems_ = 0;
    int lastStyle_ = -1;
    QHash<QString, int> bandIndex_;
    QHash<QString, int> elementIndex_;
    QHash<qint64, int> images_;
    // Page and item index of each text that waits for the page count. Indexes survive the growth
    // of the vectors, which pointers would not.
    std::vector<std::pair<int, int>> pageCountItems_;
};

}  // namespace

Document layoutReport(Report& report, const DataSources& sources, const LayoutOptions& options)
{
    return Engine(report, sources, options).run();
}

}  // namespace tavro::report
