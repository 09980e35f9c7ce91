/*
 * Draws a caption three times, as highlight, shadow and face, set apart by two depths. Setters
 * that affect the size go through adjustSize3D, which does nothing unless auto size is on, and
 * then ask for a repaint. The same measurement serves the automatic size and the vertical
 * placement when painting. An accelerator in the caption becomes a shortcut that passes the focus
 * to a linked control, as the label takes none itself.
 */
#include "platform/ui/label_3d.h"

#include <QEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

namespace tavro::ui {

namespace {
// Longer captions are cut when measured and drawn; caption_ keeps the full text.
constexpr int kMaxCaption = 511;
constexpr int kUnbounded = 100000;  // a width or height nothing reaches
}  // namespace

TLabel3D::TLabel3D(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    setPalette(p);
    setAutoFillBackground(false);
}

TLabel3D::TLabel3D(const QString& caption, QWidget* parent) : TLabel3D(parent)
{
    setCaption(caption);
}

void TLabel3D::setCaption(const QString& caption)
{
    caption_ = caption;
    updateAccelerator();
    adjustSize3D();
    update();
}

void TLabel3D::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TLabel3D::setTextLayout(Qt::Alignment layout)
{
    layout_ = layout & Qt::AlignVertical_Mask;
    update();
}

void TLabel3D::setAutoSize(bool on)
{
    autoSize_ = on;
    adjustSize3D();
}

void TLabel3D::setWordWrap(bool on)
{
    wordWrap_ = on;
    adjustSize3D();
    update();
}

void TLabel3D::setShowAccelChar(bool on)
{
    showAccelChar_ = on;
    updateAccelerator();
    update();
}

void TLabel3D::setTransparent(bool on)
{
    transparent_ = on;
    // An opaque label promises Qt to paint all its pixels, which the fill in paintEvent does; a
    // transparent one needs what lies behind it drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void TLabel3D::setColorHigh(const QColor& colour)
{
    colorHigh_ = colour;
    update();
}

void TLabel3D::setColorShadow(const QColor& colour)
{
    colorShadow_ = colour;
    update();
}

void TLabel3D::setDepthHigh(int depth)
{
    depthHigh_ = std::max(depth, 0);
    adjustSize3D();
    update();
}

void TLabel3D::setDepthShadow(int depth)
{
    depthShadow_ = std::max(depth, 0);
    adjustSize3D();
    update();
}

void TLabel3D::setLabelStyle(TLabelStyle style)
{
    // Setting the same style again keeps depths set by hand; a real change overwrites them below.
    if (style == style_)
        return;
    // Raised and floating share their colours; any other change swaps highlight and shadow, so
    // going from raised to another style and straight back restores them.
    const bool raisedAndFloating = (style == TLabelStyle::lsRaised && style_ == TLabelStyle::lsFloating) ||
                                   (style == TLabelStyle::lsFloating && style_ == TLabelStyle::lsRaised);
    if (!raisedAndFloating)
        std::swap(colorHigh_, colorShadow_);
    style_ = style;
    if (style == TLabelStyle::lsFloating) {
        depthShadow_ = 5;
        depthHigh_ = 0;
    } else {
        depthShadow_ = 1;
        depthHigh_ = 1;
    }
    adjustSize3D();
    update();
}

void TLabel3D::setFocusControl(QWidget* control)
{
    focusControl_ = control;  // a guarded pointer: forgotten when the control goes
}

int TLabel3D::textFlags() const
{
    // Always at the top: paintEvent does the vertical layout by moving the whole area.
    int flags = Qt::TextExpandTabs | int(alignment_) | Qt::AlignTop;
    if (wordWrap_)
        flags |= Qt::TextWordWrap;
    if (showAccelChar_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QString TLabel3D::shownText(bool measuring) const
{
    QString text = caption_.left(kMaxCaption);
    // An empty caption, or a lone accelerator mark, is measured as a space so that the label keeps
    // the height of a line.
    if (measuring && (text.isEmpty() || (showAccelChar_ && text == QStringLiteral("&"))))
        text = QStringLiteral(" ");
    return text;
}

QRect TLabel3D::measureCaption(const QRect& area) const
{
    // The face's rectangle, measured like the platform's text measuring: the
    // text anchored at the top left, as wide as one line needs unless it wraps.
    const int depth = depthHigh_ + depthShadow_;
    // With both depths 1, an area of 100 by 20 leaves a face of 98 by 18 starting at (1, 1).
    QRect face = area.adjusted(0, 0, -depth, -depth).translated(depthHigh_, depthHigh_);
    // Wrapped text is held to the present width and may only grow in height; unwrapped text is not
    // limited by the present size at all.
    QRect bounds(face.left(), face.top(), wordWrap_ ? face.width() : kUnbounded, kUnbounded);
    const int flags = (textFlags() & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
    const QRect text = QFontMetrics(font()).boundingRect(bounds, flags, shownText(true));
    return QRect(face.left(), face.top(), text.width(), text.height());
}

void TLabel3D::adjustSize3D()
{
    if (!autoSize_)
        return;
    const QRect measured = measureCaption(QRect(QPoint(0, 0), size()));
    // With both depths 1, a text of 50 by 13 gives 1 + 50 + 1 = 52 by 15.
    const QSize wanted(measured.left() + measured.width() + depthShadow_,
                       measured.top() + measured.height() + depthShadow_);
    if (wanted == size())
        return;
    // Taken before the resize, so that a right-aligned label grows to the left: at x 100 and 50
    // wide, growing to 60 moves it to x 90.
    const int right = x() + width();
    resize(wanted);
    if (alignment_ & Qt::AlignRight)
        move(right - wanted.width(), y());
}

void TLabel3D::updateAccelerator()
{
    // The old shortcut must go first: two with the same key would be ambiguous to Qt, and neither
    // would emit activated.
    delete accelerator_;
    accelerator_ = nullptr;
    if (!showAccelChar_)
        return;
    // "&Name" gives Alt+N; a caption without a mark gives an empty sequence and no shortcut.
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    if (key.isEmpty())
        return;
    accelerator_ = new QShortcut(key, this);
    connect(accelerator_, &QShortcut::activated, this, [this] {
        // Checked at each key press, because the control may have been disabled, hidden or
        // destroyed since the shortcut was made.
        if (focusControl_ && isEnabled() && showAccelChar_ && focusControl_->focusPolicy() != Qt::NoFocus &&
            focusControl_->isEnabled() && focusControl_->isVisible())
            focusControl_->setFocus(Qt::ShortcutFocusReason);
    });
}

void TLabel3D::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        adjustSize3D();
    QWidget::changeEvent(event);
}

void TLabel3D::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!transparent_)
        p.fillRect(rect(), palette().color(QPalette::Window));
    QRect area = rect();
    if (layout_ & (Qt::AlignVCenter | Qt::AlignBottom)) {
        const QRect measured = measureCaption(area);
        const int bottom = measured.top() + measured.height();
        // In a label 40 high whose text ends at 20, bottom layout moves the area down by 20 and
        // centring by 10.
        area.translate(0, (layout_ & Qt::AlignBottom) ? height() - bottom : (height() - bottom) / 2);
    }
    const QString text = shownText(false);
    const int flags = textFlags();
    const int depth = depthHigh_ + depthShadow_;
    p.setFont(font());
    // The highlight stays at the origin, the shadow moves by both depths and the face by the
    // highlight's alone, painted last to lie on top. Depths 1 and 1 give offsets 0, 2 and 1;
    // floating's 0 and 5 give 0, 5 and 0, so the face covers the highlight.
    const QRect high = area.adjusted(0, 0, -depth, -depth);
    p.setPen(colorHigh_);
    p.drawText(high, flags, text);
    p.setPen(colorShadow_);
    p.drawText(high.translated(depth, depth), flags, text);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(high.translated(depthHigh_, depthHigh_), flags, text);
}

}  // namespace tavro::ui
