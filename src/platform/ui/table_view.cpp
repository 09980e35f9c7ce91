/*
 * Stacks a grid over a footer of totals and lets a handler recolour cells. The delegate asks
 * onCustomDrawCell at each paint, so colours are never stored. Footer labels are independent
 * widgets: refreshFooter recomputes their texts when the model resets or its data changes, and
 * layoutFooter alone moves them when columns are resized or scrolled. The footer stays hidden
 * until the first summary is added.
 */
#include "platform/ui/table_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavro::ui {

namespace {

// Draws cells through the view's custom-draw handler, then as usual.
class CustomDrawDelegate : public QStyledItemDelegate {
public:
    CustomDrawDelegate(TableView* table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!table_->onCustomDrawCell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell starts with the colours it would normally have, so a handler changes only what
        // it cares about. An invalid background means no fill.
        CellDraw cell;
        cell.row = index.row();
        cell.column = index.column();
        cell.selected = option.state & QStyle::State_Selected;
        cell.text = index.data(Qt::DisplayRole).toString();
        cell.textColor = option.palette.color(cell.selected ? QPalette::HighlightedText : QPalette::Text);
        cell.background = cell.selected ? option.palette.color(QPalette::Highlight) : QColor();
        table_->onCustomDrawCell(cell);

        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (cell.background.isValid())
            painter->fillRect(option.rect, cell.background);
        // Selection and background brush are removed so the style does not paint over the fill
        // above. This must follow initStyleOption, which sets up the option from the model.
        opt.state &= ~QStyle::State_Selected;
        opt.backgroundBrush = Qt::NoBrush;
        opt.palette.setColor(QPalette::Text, cell.textColor);
        opt.palette.setColor(QPalette::HighlightedText, cell.textColor);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }

private:
    TableView* table_;
};

}  // namespace

GridSite::GridSite(QWidget* parent) : GridView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->setVisible(false);
    setShowGrid(true);
    setAlternatingRowColors(false);
    // The grid pack's views sort by a title click unless a screen says not.
    setSortByTitle(true);
}

TableView::TableView(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    site_ = new GridSite(this);
    site_->setObjectName(QStringLiteral("GridSite"));
    // setItemDelegate takes no ownership; site_ as parent deletes the delegate.
    site_->setItemDelegate(new CustomDrawDelegate(this, site_));
    column->addWidget(site_);
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("Footer"));
    footer_->setFixedHeight(site_->fontMetrics().height() + 8);
    footer_->setVisible(false);
    column->addWidget(footer_);
    setFocusProxy(site_);

    connect(site_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { layoutFooter(); });
    connect(site_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutFooter(); });
    connect(queryModel(), &QAbstractItemModel::modelReset, this, [this] { refreshFooter(); });
    connect(queryModel(), &QAbstractItemModel::dataChanged, this, [this] { refreshFooter(); });
}

void TableView::setColumnAutoWidth(bool on)
{
    site_->horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void TableView::applyBestFit()
{
    // Stretched sections ignore explicit sizes, so the header leaves that mode before the columns
    // are fitted.
    site_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    site_->resizeColumnsToContents();
    // The fitted widths outlast the next reopen of the query.
    for (int i = 0; i < columnCount(); ++i)
        if (!site_->isColumnHidden(i)) {
            columnAt(i).width = site_->columnWidth(i);
            // The width is already in the view's own pixels; scaled again at 1.4, a fitted 90
            // would grow to 126.
            columnAt(i).designWidth = false;
        }
}

void TableView::addFooterSummary(const QString& fieldName, SummaryKind kind, std::function<QString(double)> format)
{
    auto* label = new QLabel(footer_);
    label->setObjectName(QStringLiteral("Footer_") + fieldName);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    summaries_.push_back({fieldName, kind, std::move(format), label});
    footer_->setVisible(true);
    refreshFooter();
}

QString TableView::footerText(const QString& fieldName) const
{
    for (const Summary& s : summaries_)
        if (s.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return s.label->text();
    return {};
}

// Totals run over all the query's records, not just the rows shown, so growing the view by a batch
// needs no refresh. Without summaries the loop never runs and no record is read. A missing field
// or closed query gives a total of 0.
void TableView::refreshFooter()
{
    db::Query* query = dataSet();
    for (Summary& s : summaries_) {
        double total = 0;
        const db::Field* field = query && query->active() ? query->findField(s.fieldName) : nullptr;
        if (field) {
            int column = -1;
            // valueAt takes an index while findField gives a pointer, so the field is located by
            // its address.
            for (int i = 0; i < query->fieldCount(); ++i)
                if (&query->field(i) == field)
                    column = i;
            for (int row = 0; row < query->recordCount(); ++row) {
                const QVariant v = query->valueAt(row, column);
                // Nulls add to neither kind: the values 10, null and 5 give a count of 2 and a sum
                // of 15.
                if (!v.isValid())
                    continue;
                total += s.kind == SummaryKind::Count ? 1.0 : v.toDouble();
            }
        }
        s.label->setText(s.format ? s.format(total) : QString::number(total));
    }
    layoutFooter();
}

void TableView::layoutFooter()
{
    auto* header = site_->horizontalHeader();
    for (Summary& s : summaries_) {
        const int column = queryModel()->columnOfField(s.fieldName);
        if (column < 0 || site_->isColumnHidden(column)) {
            s.label->hide();
            continue;
        }
        // The position is relative to the scrolled viewport, so it turns negative as a column
        // leaves on the left and its label moves out with it. A column at 100 with a frame of 1
        // puts the label at 104.
        const int x = header->sectionViewportPosition(column) + site_->frameWidth() + 3;
        // A total wider than its column keeps its full width instead of being cut, and may reach
        // over the next column.
        s.label->setGeometry(x, 0, std::max(header->sectionSize(column), s.label->sizeHint().width()),
                             footer_->height());
        s.label->show();
    }
}

}  // namespace tavro::ui
