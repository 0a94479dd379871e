#pragma once
// The status bar: sunken panels of fixed widths side by side, and a size grip at the right.
#include <QStringList>
#include <QWidget>

class QSizeGrip;

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void SetPanelWidths(const QList<int>& widths);
    int PanelCount() const { return int(texts_.size()); }
    QString PanelText(int index) const { return texts_.value(index); }
    // Copies `text` into the panel's own storage (no allocation once the panel has held a text
    // as long) and redraws that panel only; nothing when the text is the same.
    void SetPanelText(int index, QStringView text);
    void SetPanelText(int index, const QString& text);
    // Where panel `index` draws its text (inside its sunken edge).
    QRect PanelTextRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<int> widths_;
    QStringList texts_;
    QSizeGrip* grip_ = nullptr;
};
