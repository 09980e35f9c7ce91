#pragma once
// A label that draws its caption three times, offset and in different colours,
// to look raised, lowered or floating: the highlight copy at the top left, the
// face DepthHigh pixels further right and down, the shadow DepthShadow pixels
// beyond the face. It takes no focus; an accelerator in the caption focuses
// FocusControl.
//
//   auto* title = new ui::TLabel3D(QStringLiteral("Legenda"), this);
//   title->setLabelStyle(ui::TLabelStyle::lsLowered);   // colours swap, depths 1
#include <QColor>
#include <QPointer>
#include <QWidget>

class QShortcut;

namespace tavro::ui {

enum class TLabelStyle { lsRaised, lsLowered, lsFloating };

class TLabel3D : public QWidget {
    Q_OBJECT
public:
    explicit TLabel3D(QWidget* parent = nullptr);
    TLabel3D(const QString& caption, QWidget* parent);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // Horizontal alignment (left by default).
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    // Vertical placement: Qt::AlignTop (default), AlignVCenter or AlignBottom.
    void setTextLayout(Qt::Alignment layout);

    void setAutoSize(bool on);
    void setWordWrap(bool on);
    void setShowAccelChar(bool on);
    void setTransparent(bool on);

    QColor colorHigh() const { return colorHigh_; }
    void setColorHigh(const QColor& colour);
    QColor colorShadow() const { return colorShadow_; }
    void setColorShadow(const QColor& colour);
    // Negative depths are taken as 0.
    int depthHigh() const { return depthHigh_; }
    void setDepthHigh(int depth);
    int depthShadow() const { return depthShadow_; }
    void setDepthShadow(int depth);

    // A different style swaps the colours (except between raised and
    // floating) and sets the depths: floating 0 and 5, the others 1 and 1.
    void setLabelStyle(TLabelStyle style);

    QWidget* focusControl() const { return focusControl_; }
    void setFocusControl(QWidget* control);

    // Where the caption's three copies would end: the face's text rectangle
    // right and bottom, for a drawing area of `area`.
    QRect measureCaption(const QRect& area) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int textFlags() const;
    QString shownText(bool measuring) const;
    void adjustSize3D();
    void updateAccelerator();

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    Qt::Alignment layout_ = Qt::AlignTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    QColor colorHigh_ = Qt::white;
    QColor colorShadow_ = Qt::black;
    int depthHigh_ = 1;
    int depthShadow_ = 1;
    TLabelStyle style_ = TLabelStyle::lsRaised;
    QPointer<QWidget> focusControl_;
    QShortcut* accelerator_ = nullptr;
};

}  // namespace tavro::ui
