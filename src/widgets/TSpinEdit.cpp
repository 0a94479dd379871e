/*
 * An integer spin edit whose value lives only as the line edit's text: Value parses that text and
 * SetValue writes a clamped number back. A private proxy style narrows the up and down buttons.
 * Key presses are checked character by character with IsValidChar before they reach the base
 * class, and steps go through stepBy. Every refusal (a locked text, a bad character, an Enter
 * nobody listens to) goes through Refuse, which beeps and emits Beeped. Losing the focus repairs
 * text that is not a number or lies outside the range.
 */
#include "widgets/TSpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaMethod>
#include <QProxyStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <limits>

namespace {

// The window's spin edits are 35 pixels wide: narrow buttons leave room for two digits.
class NarrowButtonsStyle : public QProxyStyle {
public:
    static constexpr int kButtonWidth = 11;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (control != CC_SpinBox || spin == nullptr ||
            spin->buttonSymbols == QAbstractSpinBox::NoButtons)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        // A framed spin box is taken to have a 2-pixel border on each side.
        const int frame = spin->frame ? 2 : 0;
        const QRect inside = option->rect.adjusted(frame, frame, -frame, -frame);
        // With an odd height the down button gets the extra pixel: an inside height of 17 gives up
        // 8 and down 9.
        const int upHeight = inside.height() / 2;
        QRect rect;
        switch (sub) {
        case SC_SpinBoxUp:
            rect = QRect(inside.right() - kButtonWidth + 1, inside.top(), kButtonWidth, upHeight);
            break;
        case SC_SpinBoxDown:
            rect = QRect(inside.right() - kButtonWidth + 1, inside.top() + upHeight, kButtonWidth,
                         inside.height() - upHeight);
            break;
        case SC_SpinBoxEditField:
            rect = inside.adjusted(0, 0, -kButtonWidth, 0);
            break;
        case SC_SpinBoxFrame:
            rect = option->rect;
            break;
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
        // visualRect mirrors the rectangle in right-to-left layouts, so the buttons move to the
        // left edge there.
        return visualRect(option->direction, option->rect, rect);
    }
};

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    // setStyle does not take ownership of the style, so it is parented to this widget and deleted
    // with it.
    auto* style = new NarrowButtonsStyle;
    style->setParent(this);
    setStyle(style);
    lineEdit()->setText(QStringLiteral("0"));
}

int TSpinEdit::Value() const {
    bool ok = false;
    const int value = text().toInt(&ok, 10);
    // Text that does not parse, such as an empty text or a lone "-", reads as the minimum.
    return ok ? value : m_minValue;
}

void TSpinEdit::SetValue(int value) {
    lineEdit()->setText(QString::number(Clamped(value)));
}

void TSpinEdit::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // The text is locked here; the buttons stay live so that a press can beep.
    lineEdit()->setReadOnly(readOnly);
}

int TSpinEdit::Clamped(qint64 value) const {
    // Equal bounds mean no range is set, so only the int limits apply.
    if (m_minValue != m_maxValue)
        value = std::clamp(value, qint64(m_minValue), qint64(m_maxValue));
    // This keeps the 64-bit sum from stepBy inside int, so a step at the int limit stays at the
    // limit.
    return int(std::clamp(value, qint64(std::numeric_limits<int>::min()),
                          qint64(std::numeric_limits<int>::max())));
}

void TSpinEdit::stepBy(int steps) {
    if (m_readOnly) {
        Refuse();
        return;
    }
    // The sum is formed in 64 bits, so Value() plus steps cannot overflow before it is clamped.
    SetValue(Clamped(qint64(Value()) + steps));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    // Both directions stay enabled even at a limit, so a step always reaches stepBy, which clamps
    // it or beeps when the text is locked.
    return StepUpEnabled | StepDownEnabled;
}

bool TSpinEdit::IsValidChar(QChar c) const {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        return false;
    // Digits, signs, the locale's decimal point and control characters pass this test; everything
    // else is refused.
    const bool valid = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
                       c == QLatin1Char('-') || QLocale().decimalPoint() == QString(c) ||
                       c.unicode() < 0x20;
    if (!valid)
        return false;
    // A locked text takes no characters and no backspace; other control characters
    // (copy, select all) still work.
    if (m_readOnly && (c.unicode() >= 0x20 || c == QLatin1Char('\b')))
        return false;
    return true;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QAbstractSpinBox::keyPressEvent(event); // steps through stepBy, which beeps if locked
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Enter beeps unless something is connected to Entered.
        if (isSignalConnected(QMetaMethod::fromSignal(&TSpinEdit::Entered))) {
            Q_EMIT Entered();
        } else {
            Refuse();
        }
        return;
    case Qt::Key_Delete:
        if (m_readOnly) {
            Refuse();
            event->accept();
            return;
        }
        QAbstractSpinBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Shortcuts with Ctrl or Alt are not typed characters.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    const QString typed = event->text();
    // Every character of the typed text must pass. A key with no text (an arrow key, or Shift
    // alone) or a Ctrl or Alt shortcut goes straight to the base class.
    if (!shortcut && !typed.isEmpty() &&
        !std::all_of(typed.begin(), typed.end(), [this](QChar c) { return IsValidChar(c); })) {
        Refuse();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    bool ok = false;
    const int typed = text().toInt(&ok, 10);
    // With a range of 1..10, a typed "15" clamps to 10, which differs, so 10 is written back;
    // "abc" fails to parse and becomes the minimum.
    if (!ok || Clamped(typed) != typed)
        SetValue(Value());
}

void TSpinEdit::Refuse() {
    QApplication::beep();
    Q_EMIT Beeped();
}
