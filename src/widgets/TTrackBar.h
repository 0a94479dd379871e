#pragma once
// The volume slider: a horizontal track bar with tick marks on both sides and a selection
// range drawn in its channel from SelStart to SelEnd. Setting Position clamps to Min..Max and
// raises Change only when the clamped value differs from the current one.
#include <QSlider>

class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent = nullptr);

    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    int SelStart() const { return selStart_; }
    void SetSelStart(int value);
    int SelEnd() const { return selEnd_; }
    void SetSelEnd(int value);

Q_SIGNALS:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int selStart_ = 0;
    int selEnd_ = 0;
};
