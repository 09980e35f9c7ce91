#pragma once
// A one-line edit for a number with a fixed count of decimals. While it has
// the focus the user types a plain number under strict key filtering; without
// it the control draws the number formatted, with thousands separators. The
// value is not kept apart from the text: every read parses the text.
//
//   auto* code = new ui::TNumEdit(panel);       // right-aligned, 2 decimals
//   code->setObjectName("nEdit1");
//   code->setDecimals(0);
//   connect(code, &ui::TNumEdit::exited, ...);  // left with a value in range
//   double n = code->value();
//
// Numbers are written and read with the process's separators
// (db::decimalSeparator, db::thousandSeparator).
#include <QLineEdit>
#include <QString>

namespace tavro::ui {

// The control's rules without the widget, so they can be checked (and
// fuzzed) on their own.
namespace numedit {

// Characters as the key filter sees them: printable ones as typed, and these
// control characters for Backspace and the clipboard keys.
inline constexpr char16_t kCopy = 3;       // Ctrl+C
inline constexpr char16_t kBackspace = 8;  // Backspace
inline constexpr char16_t kPaste = 22;     // Ctrl+V
inline constexpr char16_t kCut = 24;       // Ctrl+X

// The text and its selection; the caret is at selStart.
struct EditState {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const EditState&) const = default;
};

enum class Verdict {
    Refused,   // a beep; nothing changes
    Consumed,  // the filter changed the state itself and the character is used up
    Typed,     // the character replaced the selection
    PassedOn,  // Backspace or a clipboard key: the edit's own handling applies
};

struct KeyResult {
    Verdict verdict;
    EditState state;  // the state after the key (unchanged unless Consumed or Typed)
};

// One typed character under the filter. A selection outside the text is
// clipped to it first.
KeyResult filterKey(const EditState& state, QChar key, int decimals, QChar decimalSeparator);

// The value of a text: the digits and the first decimal separator, all else
// ignored, negative when the text starts with "-" and any digit is not zero.
// A text equal to the control's own name reads 0. Beyond the range of a
// double it reads as the largest double of its sign.
double parseValue(const QString& text, QChar decimalSeparator, const QString& ownName = {});
// Fixed point with `decimals` digits, no grouping: the text typed over.
QString editForm(double value, int decimals, QChar decimalSeparator);
// The edit form with thousands separators when `grouped`.
QString displayForm(double value, int decimals, bool grouped, QChar decimalSeparator, QChar thousandSeparator);

}  // namespace numedit

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ value WRITE setValue)
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    // Left, right (the default) or centre; in the edit and when drawn.
    void setAlignment(Qt::Alignment alignment);

    // 0 to 255; re-writes the current value with the new count.
    int decimals() const { return decimals_; }
    void setDecimals(int decimals);

    // Both 0 (the default) means no range; otherwise checked on leaving.
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) { maxValue_ = value; }
    double minValue() const { return minValue_; }
    void setMinValue(double value) { minValue_ = value; }

    bool showSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    double value() const;
    void setValue(double value);

    // What the control shows: the text while focused, else the display form.
    QString shownText() const;
    bool inRange() const;

signals:
    // The control took the focus (its text is the edit form by then).
    void entered();
    // The control lost the focus with its value in range.
    void exited();
    // The value left the range on exit; the focus stays. Without a receiver
    // the control beeps instead.
    void OnOutOfRange();
    // Every beep of the control: a refused key, a range failure unhandled.
    void beeped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    numedit::EditState state() const;
    void applyState(const numedit::EditState& state);
    // Whether a text fits the visible width: the edit does not scroll, so
    // typing stops at its right edge.
    bool fitsWidth(const QString& text) const;
    QRect textRect() const;
    void beep();

    int decimals_ = 2;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool showSeparator_ = true;
    bool selectOnRelease_ = false;
    bool entered_ = false;  // entered and not yet left
};

}  // namespace tavro::ui
