/*
 * Checks a label that draws its caption three times, as highlight, face and shadow, by examining
 * the pixels of a grabbed picture as well as its properties. The drawing tests give each layer its
 * own pure colour and compare the boxes that the colours cover, which turns offsets between layers
 * into plain arithmetic. The others cover the colours and depths set by a style, the automatic
 * size, the placing of the caption, and the accelerator that moves the focus to a linked control.
 */
#include "platform/ui/label_3d.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/widget_driver.h"

using namespace tavro;
using ui::TLabel3D;
using ui::TLabelStyle;

namespace {

// Crisp glyphs, so every painted pixel is one of the three colours.
QFont crispFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Where a colour shows in a picture of the label.
QRect boxOf(const QImage& image, QColor colour)
{
    // Starts as a null rectangle, which the first match replaces, so a colour that never occurs
    // gives an empty box. The comparison is exact: a blended edge pixel would not count, hence the
    // font without antialiasing.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Paints on blue with a red face, colours that cannot be confused with the white and black of the
// other two layers. The palette change stays on the label afterwards. RGB32 has no alpha, so
// pixels compare by colour alone.
QImage pictureOf(TLabel3D& label)
{
    QPalette p = label.palette();
    p.setColor(QPalette::Window, QColor(0, 0, 255));
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label.setPalette(p);
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(Label3D, DrawsHighlightFaceAndShadowOnePixelApart)
{
    test::qtApp();
    TLabel3D label;
    label.setFont(crispFont());
    label.setCaption(QStringLiteral("Legenda"));
    const QImage image = pictureOf(label);
    const QRect high = boxOf(image, Qt::white);
    const QRect face = boxOf(image, QColor(255, 0, 0));
    const QRect shadow = boxOf(image, Qt::black);
    ASSERT_FALSE(face.isEmpty());
    // The highlight's top left and the shadow's bottom right stay uncovered.
    EXPECT_EQ(face.topLeft(), high.topLeft() + QPoint(1, 1));
    EXPECT_EQ(shadow.bottomRight(), face.bottomRight() + QPoint(1, 1));
    EXPECT_EQ(boxOf(image, QColor(0, 0, 255)).topLeft(), QPoint(0, 0));  // opaque

    // Auto size: the plain caption plus both depths.
    const QRect plain = QFontMetrics(label.font())
                            .boundingRect(QRect(0, 0, 1000, 1000), Qt::TextShowMnemonic, QStringLiteral("Legenda"));
    // The highlight and the shadow are one pixel deep each, so the size grows by 1 + 1 = 2 both
    // ways; floating it is 0 + 5 = 5.
    EXPECT_EQ(label.size(), plain.size() + QSize(2, 2));

    // Floating: no highlight offset, the shadow five pixels off.
    label.setLabelStyle(TLabelStyle::lsFloating);
    EXPECT_EQ(label.size(), plain.size() + QSize(5, 5));
    const QImage floating = pictureOf(label);
    EXPECT_EQ(boxOf(floating, Qt::black).bottomRight(),
              boxOf(floating, QColor(255, 0, 0)).bottomRight() + QPoint(5, 5));
    test::savePicture(&label, QStringLiteral("TLabel3D"));
}

TEST(Label3D, StyleChangesSwapColoursAndSetDepths)
{
    test::qtApp();
    struct Step {
        // The steps run in order on one label, so each begins with what the last one left. Raised
        // after floating must bring the depths back from 0 and 5 to 1 and 1, and raised twice in a
        // row must not swap the colours again.
        TLabelStyle style;
        QColor high, shadow;
        int depthHigh, depthShadow;
    } const steps[] = {
        {TLabelStyle::lsLowered, Qt::black, Qt::white, 1, 1},  {TLabelStyle::lsRaised, Qt::white, Qt::black, 1, 1},
        {TLabelStyle::lsFloating, Qt::white, Qt::black, 0, 5}, {TLabelStyle::lsRaised, Qt::white, Qt::black, 1, 1},
        {TLabelStyle::lsRaised, Qt::white, Qt::black, 1, 1},   {TLabelStyle::lsFloating, Qt::white, Qt::black, 0, 5},
        {TLabelStyle::lsLowered, Qt::black, Qt::white, 1, 1},  {TLabelStyle::lsFloating, Qt::white, Qt::black, 0, 5},
    };
    TLabel3D label(QStringLiteral("X"), nullptr);
    int i = 0;
    for (const Step& s : steps) {
        // Numbers the step in a failure message, since the same style occurs several times.
        SCOPED_TRACE(i++);
        label.setLabelStyle(s.style);
        EXPECT_EQ(label.colorHigh(), s.high);
        EXPECT_EQ(label.colorShadow(), s.shadow);
        EXPECT_EQ(label.depthHigh(), s.depthHigh);
        EXPECT_EQ(label.depthShadow(), s.depthShadow);
    }
    // Negative depths are held at 0.
    label.setDepthHigh(-3);
    label.setDepthShadow(-1);
    EXPECT_EQ(label.depthHigh(), 0);
    EXPECT_EQ(label.depthShadow(), 0);
}

TEST(Label3D, RightAlignedAutoSizeKeepsTheRightEdgeAndLayoutPlacesTheCaption)
{
    test::qtApp();
    QWidget parent;
    parent.resize(400, 200);
    TLabel3D label(QStringLiteral("Curto"), &parent);
    label.setFont(crispFont());
    label.setAlignment(Qt::AlignRight);
    // Puts the right edge at 300. When the longer caption widens the label, x has to move left by
    // the same amount for x + width to stay there.
    label.move(300 - label.width(), 10);
    label.setCaption(QStringLiteral("Um texto bem mais longo"));
    EXPECT_EQ(label.x() + label.width(), 300);

    // An empty caption measures as one blank.
    label.setCaption(QString());
    const QFontMetrics fm(label.font());
    EXPECT_EQ(label.width(), fm.boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral(" ")).width() + 2);

    label.setCaption(QStringLiteral("Abc"));
    // Auto size goes off before the resize, so that the label can keep a height of 100 that its
    // text does not need.
    label.setAutoSize(false);
    label.resize(label.width(), 100);
    const int textHeight = fm.boundingRect(QRect(0, 0, 1000, 1000), 0, QStringLiteral("Abc")).height();
    // The block to place is the text plus the one pixel of highlight above the face. With a text
    // height of 17 it is 18 high: centred it starts at (100 - 18) / 2 = 41, at the bottom at 82,
    // and the face lies one pixel lower.
    struct Case {
        Qt::Alignment layout;
        int faceTop;  // where the face's text rectangle starts
    } const cases[] = {
        {Qt::AlignTop, 1},
        {Qt::AlignVCenter, 1 + (100 - (1 + textHeight)) / 2},
        {Qt::AlignBottom, 1 + 100 - (1 + textHeight)},
    };
    // Glyphs begin somewhere below the top of their text rectangle, by an amount the font decides.
    // Measuring from the top-aligned picture cancels that out.
    const int faceTopAtTop = boxOf(pictureOf(label), QColor(255, 0, 0)).top();
    for (const Case& c : cases) {
        label.setTextLayout(c.layout);
        EXPECT_EQ(boxOf(pictureOf(label), QColor(255, 0, 0)).top() - faceTopAtTop, c.faceTop - 1) << int(c.layout);
    }
}

TEST(Label3D, AcceleratorFocusesTheControlAndAGoneControlIsForgotten)
{
    test::qtApp();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new TLabel3D(QStringLiteral("&Nome"), &window);
    auto* other = new QLineEdit(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(label);
    layout->addWidget(other);
    layout->addWidget(edit);
    label->setFocusControl(edit);
    test::showActive(&window);
    // The focus starts on a field that the label is not linked to, so only the accelerator can
    // bring it to edit.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());

    other->setFocus();
    label->setShowAccelChar(false);
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(other->hasFocus());

    label->setShowAccelChar(true);
    // Deletes the linked control while the label still refers to it. The label must then report
    // none, and Alt+N must leave the focus where it is.
    delete edit;
    EXPECT_EQ(label->focusControl(), nullptr);
    QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(other->hasFocus());
}
