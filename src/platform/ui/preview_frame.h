#pragma once
// What the preview windows of the text printer and of banded reports share:
// the page area (one page on white paper in a grey margin, sized to the paper
// at the window's zoom), their buttons and the frame that holds the button
// bar above the scrolled page. Each window keeps its own controls and texts.
#include <QSizeF>
#include <QWidget>

class QBoxLayout;
class QDialog;
class QPainter;
class QPushButton;
class QScrollArea;

namespace tavro::ui {

class PaperView : public QWidget {
public:
    explicit PaperView(QWidget* parent);

    void setView(int page, double zoom);
    int page() const { return page_; }
    double zoom() const { return zoom_; }
    // The paper of the current page in screen pixels at zoom 1.
    virtual QSizeF paperSize() const = 0;
    QSize sizeHint() const override;

    static constexpr int kMargin = 12;  // pixels of grey around the paper

protected:
    // Draws the current page with the paper's top left corner at origin.
    virtual void drawPage(QPainter& painter, QPoint origin) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    int page_ = 0;
    double zoom_ = 1.0;
};

// A bar button named for tests; it never takes Enter from the window.
QPushButton* previewButton(QWidget* parent, const QString& objectName, const QString& text,
                           const QString& toolTip = {});
// Lays the window out: the bar above the page in a scroll area ("pageScroll").
QScrollArea* layOutPreview(QDialog& window, QBoxLayout* bar, PaperView* page);

}  // namespace tavro::ui
