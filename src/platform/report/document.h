#pragma once
// Laid-out pages, independent of any device: every printed piece with its
// rectangle in pixels at 96 per inch from the top-left corner of the printable
// area (inside the page margins), its final text and its drawing style. The
// preview, the printer and PDF all draw these pages; tests read their dump.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/report_model.h"

namespace tavro::report {

// How an item is drawn; items share styles by index.
struct ItemStyle {
    FontSpec font;
    QColor color = Qt::black;
    QColor background;  // invalid: transparent
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
    bool stretchImage = true;
    ShapeKind shape = ShapeKind::HorizontalLine;
    double penWidth = 1.0;

    bool operator==(const ItemStyle&) const = default;
};

struct PageItem {
    ElementKind kind = ElementKind::Label;
    int band = 0;     // index into Document::bandNames
    int element = 0;  // index into Document::elementNames
    int style = 0;    // index into Document::styles
    int image = -1;   // index into Document::images
    QRectF rect;
    QString text;
};

struct LaidOutPage {
    std::vector<PageItem> items;
};

// Names given to the pieces a band draws itself.
inline const QString kBandBackground = QStringLiteral("(background)");
inline const QString kBandFrame = QStringLiteral("(frame)");

class Document {
public:
    QString title;
    PageSetup page;
    std::vector<LaidOutPage> pages;
    QStringList bandNames;
    QStringList elementNames;
    std::vector<ItemStyle> styles;
    std::vector<QImage> images;

    int pageCount() const { return int(pages.size()); }
    bool empty() const { return pages.empty(); }
    const QString& bandName(const PageItem& item) const { return bandNames[item.band]; }
    const QString& elementName(const PageItem& item) const { return elementNames[item.element]; }
    const ItemStyle& style(const PageItem& item) const { return styles[item.style]; }
};

}  // namespace tavro::report
