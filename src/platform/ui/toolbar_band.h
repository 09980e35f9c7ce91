#pragma once
// The white tool-bar band at the top of every screen: Panel_ToolBar (37
// pixels, white) holding a 5-pixel white margin (Panel_TopToolBar), the button
// row ToolBar1 (buttons 26 pixels high, 70 wide unless told) and the rule under
// it (Bevel_Panel). Screens add their buttons in order:
//
//   auto* band = new ui::ToolbarBand(this);           // objectName Panel_ToolBar
//   B_OK = band->addButton("B_OK", "&OK", 76);
//   band->addDivider();
//   layout->addWidget(band);                          // at the top of the form
#include <QFrame>
#include <QIcon>
#include <QString>

class QHBoxLayout;

namespace tavro::ui {

class SpeedButton;

class ToolbarBand : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 37;
    static constexpr int kButtonHeight = 26;
    static constexpr int kButtonWidth = 70;

    explicit ToolbarBand(QWidget* parent = nullptr);

    QWidget* topMargin() const { return top_; }    // Panel_TopToolBar
    QWidget* toolBar() const { return toolBar_; }  // ToolBar1
    QFrame* bevel() const { return bevel_; }       // Bevel_Panel

    SpeedButton* addButton(const QString& objectName, const QString& caption, int width = kButtonWidth,
                           const QString& hint = {}, const QIcon& glyph = {});
    // A thin vertical divider between groups of buttons.
    QFrame* addDivider(const QString& objectName = {});
    // A white panel of the given width (the newer edition's Panel_Separator_1).
    QWidget* addSpacerPanel(const QString& objectName, int width);
    // Any other control placed in the row (a check box, a label).
    void addWidget(QWidget* widget);
    // Pushes the following items to the right end.
    void addStretch();
    // Widens a button whose caption and glyph need more than `width`.
    static void fitButton(SpeedButton* button, int width);

private:
    QWidget* top_;
    QWidget* toolBar_;
    QHBoxLayout* row_;
    QFrame* bevel_;
};

}  // namespace tavro::ui
