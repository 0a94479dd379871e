#pragma once
// TSpinEdit: a numeric text box with up and down buttons, for whole numbers.
//
//   - Value() reads the text as it stands, unclamped; a text that is not a whole number
//     reads as MinValue.
//   - SetValue() clamps to MinValue..MaxValue (no clamping while the two are equal) and
//     writes the number as the text. When the box loses the focus, a text out of range is
//     clamped the same way (and one that is not a number becomes MinValue).
//   - The up and down buttons and the Up and Down keys add or subtract 1.
//   - Typed characters other than digits, "+", "-", the decimal separator and control
//     characters are refused with a beep. Return and Enter raise Entered (the window arms its
//     countdown with them); with nothing bound to Entered they are refused too.
//   - While ReadOnly is set the text cannot be edited and the buttons and keys only beep.
//   - Screen readers read the range and the value through the properties minimum, maximum
//     and value (the names Qt's accessibility for spin boxes asks for).
#include <QAbstractSpinBox>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int minimum READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int maximum READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int value READ Value WRITE SetValue)
    Q_PROPERTY(int stepSize READ StepSize CONSTANT)
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int Value() const;
    void SetValue(int value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);
    // The up and down buttons and keys step by 1.
    static int StepSize() { return 1; }

    void stepBy(int steps) override;

Q_SIGNALS:
    // Raised with every beep of a refused key or button press.
    void Beeped();
    // Return or Enter was pressed in the box.
    void Entered();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Refuse();
    int Clamped(qint64 value) const;
    // Whether a typed character may reach the text.
    bool IsValidChar(QChar c) const;

    int m_minValue = 0;
    int m_maxValue = 0;
    bool m_readOnly = false;
};
