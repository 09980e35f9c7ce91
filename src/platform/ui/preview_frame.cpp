/*
 * Supplies the common parts of a page preview: a widget that paints white paper on a dark surround
 * and leaves the content to drawPage, and helpers for the buttons and the scrolling window around
 * it.
 */
#include "platform/ui/preview_frame.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QtMath>

namespace tavro::ui {

PaperView::PaperView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::darkGray);
    setPalette(p);
}

void PaperView::setView(int page, double zoom)
{
    page_ = page;
    zoom_ = zoom;
    // sizeHint reads zoom_, so the new values must be stored first.
    setFixedSize(sizeHint());
    update();
}

QSize PaperView::sizeHint() const
{
    const QSizeF paper = paperSize() * zoom_;
    // Rounded up so that no part of a pixel is lost: a width of 595.2 gives 596 plus both margins.
    return QSize(qCeil(paper.width()) + 2 * kMargin, qCeil(paper.height()) + 2 * kMargin);
}

void PaperView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect paper = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    painter.fillRect(paper, Qt::white);
    drawPage(painter, paper.topLeft());
}

QPushButton* previewButton(QWidget* parent, const QString& objectName, const QString& text, const QString& toolTip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    if (!toolTip.isEmpty())
        button->setToolTip(toolTip);
    // Otherwise Enter in the dialog could press a button.
    button->setAutoDefault(false);
    return button;
}

QScrollArea* layOutPreview(QDialog& window, QBoxLayout* bar, PaperView* page)
{
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    // The scroll area takes ownership of the page and, not being set resizable, leaves its fixed
    // size alone.
    scroll->setWidget(page);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(bar);
    layout->addWidget(scroll, 1);
    return scroll;
}

}  // namespace tavro::ui
