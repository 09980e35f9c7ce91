/*
 * Stacks three fixed strips, a white margin, the button row and a sunken rule, and fills the row
 * from left to right. The row holds a trailing stretch from construction on and new items go in
 * just before it, so the order of calls is the order on screen. Buttons, dividers and panels are
 * children of the row widget and enter it through addWidget.
 */
#include "platform/ui/toolbar_band.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/speed_button.h"

namespace tavro::ui {

namespace {

void paintWhite(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    // A plain child QWidget does not fill its own background, so the white palette would not show
    // without this.
    w->setAutoFillBackground(true);
}

}  // namespace

void ToolbarBand::fitButton(SpeedButton* button, int width)
{
    // The 4 pixels are added to the size hint, not to the asked width: a hint of 80 against a
    // width of 70 gives 84, a hint of 60 keeps 70.
    button->setFixedSize(std::max(width, button->sizeHint().width() + 4), kButtonHeight);
}

ToolbarBand::ToolbarBand(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(kHeight);
    paintWhite(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    top_ = new QWidget(this);
    top_->setObjectName(QStringLiteral("Panel_TopToolBar"));
    top_->setFixedHeight(5);
    paintWhite(top_);
    column->addWidget(top_);

    toolBar_ = new QWidget(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    // 37 - 5 - 3 leaves 29 pixels, room for a 26-pixel button, and the three strips fill the band
    // exactly.
    toolBar_->setFixedHeight(kHeight - 5 - 3);
    paintWhite(toolBar_);
    row_ = new QHBoxLayout(toolBar_);
    row_->setContentsMargins(1, 0, 1, 0);
    row_->setSpacing(0);
    row_->addStretch();
    column->addWidget(toolBar_);

    bevel_ = new QFrame(this);
    bevel_->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    bevel_->setFixedHeight(3);
    column->addWidget(bevel_);
}

void ToolbarBand::addWidget(QWidget* widget)
{
    // Before the trailing stretch, so items stay left-aligned in order.
    row_->insertWidget(row_->count() - 1, widget, 0, Qt::AlignVCenter);
}

SpeedButton* ToolbarBand::addButton(const QString& objectName, const QString& caption, int width, const QString& hint,
                                    const QIcon& glyph)
{
    auto* button = new SpeedButton(objectName, caption, toolBar_);
    // The glyph goes in before fitButton measures the size hint, so that its width counts.
    if (!glyph.isNull())
        button->setIcon(glyph);
    button->setFixedSize(width, kButtonHeight);
    // A caption that needs more room than its design width widens the button.
    fitButton(button, width);
    if (!hint.isEmpty())
        button->setHint(hint);
    addWidget(button);
    return button;
}

QFrame* ToolbarBand::addDivider(const QString& objectName)
{
    auto* line = new QFrame(toolBar_);
    line->setObjectName(objectName);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(8, kButtonHeight - 4);
    addWidget(line);
    return line;
}

QWidget* ToolbarBand::addSpacerPanel(const QString& objectName, int width)
{
    auto* panel = new QWidget(toolBar_);
    panel->setObjectName(objectName);
    panel->setFixedSize(width, kButtonHeight);
    paintWhite(panel);
    addWidget(panel);
    return panel;
}

void ToolbarBand::addStretch()
{
    // The trailing stretch stays last, so the count() - 1 in addWidget still holds for later
    // items.
    row_->insertStretch(row_->count() - 1);
}

}  // namespace tavro::ui
