#pragma once
// TForm2, the about window: the program's name and its maker's details in a small non-modal
// window. The main window's "About" item creates it when the program-wide reference Form2 is
// empty and shows it; any close frees it and empties the reference, so the next "About"
// creates a fresh one.
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// A filled shape of the about window (a rectangle, or a circle centred in its box) with a
// 1-pixel black outline.
class TAboutShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle };
    TAboutShape(Kind kind, const QColor& brush, QWidget* parent);
    Kind ShapeKind() const { return kind_; }
    QColor Brush() const { return brush_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor brush_;
};

class TForm2 : public QWidget {
    Q_OBJECT
public:
    // A top-level window; `owner` is normally null (the application owns it).
    explicit TForm2(QWidget* owner = nullptr);
    // Empties Form2 when it refers to this window.
    ~TForm2() override;

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QFrame* Panel1;
    TAboutShape* Shape1;
    TAboutShape* Shape2;
    QFrame* Panel2;
    QToolButton* SpeedButton1;
    QFrame* Panel3;

    // "Close": closes the window.
    void SpeedButton1Click();
    // A mouse release, of any button, on the green band, the red disc or a rule: closes the
    // window.
    void Shape1MouseUp();
    // The close handler: the window is freed once the close has been handled, and Form2 no
    // longer refers to it.
    void FormClose();

    // The memo's starting lines and the dedication line.
    static QStringList MakerLines();
    static QString DedicationLine();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool placed_ = false;
};

// The program-wide reference to the about window: set while it exists, null otherwise.
extern TForm2* Form2;
