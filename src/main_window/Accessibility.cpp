/*
 * Gives screen readers a fuller view of the main window's controls. A factory, installed once,
 * builds interfaces for the window, the status bar, the two sliders, the picture buttons and the
 * mode button. MakeAccessible drops any interfaces Qt already made for those controls, so the next
 * query reaches the factory, and sets each control's name and description. Sliders report and take
 * values in percent of their range, buttons offer a Press action that posts its work to run later,
 * and the status bar shows its panels as text children ahead of its own widgets.
 */
#include "main_window/Accessibility.h"

#include "framework/PictureButton.h"
#include "main_window/Unit1.h"
#include "playback/PlayOrder.h"
#include "playlist/TListView.h"
#include "widgets/StatusBar.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The object name that marks the mode button; MakeAccessible sets it, and the factory and
// AccessibleButton test for it.
constexpr char kModeButton[] = "BtnMode";

QString percentText(int percent) {
    return QStringLiteral("%1 percent").arg(percent);
}

// A slider that tells its value in percent of its range.
class AccessiblePercentSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessiblePercentSlider(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Slider) {}

    // Hands out the value interface from this same object, so clients can read and set the
    // percent; other kinds are left to the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The name carries the value as well, for example "Volume, 40 percent".
            return QStringLiteral("%1, %2").arg(widget()->accessibleName(), percentText(percent()));
        }
        if (t == QAccessible::Value) {
            return percentText(percent());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        // The percent is turned into a fraction clamped to 0..1: 150 becomes 1.0 and -5 becomes 0.
        const double fraction = std::clamp(value.toDouble() / 100.0, 0.0, 1.0);
        if (auto* volume = qobject_cast<TTrackBar*>(widget())) {
            // On a volume range of 0..20, 50 percent gives lround(10.0) + 0 = 10.
            volume->SetPosition(
                int(std::lround(fraction * (volume->maximum() - volume->minimum()))) +
                volume->minimum());
        } else if (auto* seek = qobject_cast<TYTrackBar*>(widget())) {
            // A seek waits for the device and pumps: it runs once this call has returned.
            const int position =
                seek->Min() + int(std::llround(fraction * (qint64(seek->Max()) - seek->Min())));
            // The position is found in 64 bits, so a wide range cannot overflow (50 percent of
            // 0..600000 gives 300000), and it is captured by value for the queued move.
            QMetaObject::invokeMethod(
                seek, [seek, position] { seek->MoveAsDragged(position); }, Qt::QueuedConnection);
        }
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    // The volume step is computed by integer division: a range of 20 gives 100/20 = 5. std::max
    // keeps an empty range from dividing by zero, and the seek slider reports 1.
    QVariant minimumStepSize() const override {
        if (auto* volume = qobject_cast<TTrackBar*>(widget())) {
            return 100 / std::max(1, volume->maximum() - volume->minimum());
        }
        return 1;
    }

private:
    // Returns the position as a rounded percent of the range: position 7 in 0..20 gives
    // lround(35.0) = 35. An empty or inverted range, or a widget that is neither slider, gives 0.
    int percent() const {
        int min = 0, max = 0, position = 0;
        if (auto* volume = qobject_cast<TTrackBar*>(widget())) {
            min = volume->minimum();
            max = volume->maximum();
            position = volume->Position();
        } else if (auto* seek = qobject_cast<TYTrackBar*>(widget())) {
            min = seek->Min();
            max = seek->Max();
            position = seek->Position();
        }
        if (max <= min) {
            return 0;
        }
        return int(std::lround(100.0 * (position - min) / (max - min)));
    }
};

// A picture that acts as a button; the mode button, whose caption is a single letter. Both
// offer "Press", which does what a click does, once this call has returned (a handler may pump,
// open a menu or a box).
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // Only the mode button adds its current mode to the name, for example "Play mode, Loop".
        if (t == QAccessible::Name && widget()->objectName() == QLatin1String(kModeButton)) {
            return QStringLiteral("%1, %2").arg(widget()->accessibleName(), modeName());
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        // Press is listed ahead of the base class's actions.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    // Any action other than Press goes to the base class; Press itself is only posted, never run
    // inside this call.
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // A speed button gets a queued call to its own Press.
        if (auto* speed = qobject_cast<TSpeedButton*>(widget())) {
            QMetaObject::invokeMethod(speed, &TSpeedButton::Press, Qt::QueuedConnection);
            return;
        }
        // A picture button: a left click in its middle, pressed and let go.
        const QPointF middle = QRectF(widget()->rect()).center();
        const QPointF global = widget()->mapToGlobal(middle);
        // Posts a press with the left button held and then a release with none, both at the
        // middle. The two are delivered in order, so the button sees a release inside its
        // rectangle after a left press and emits Click.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(
                widget(),
                new QMouseEvent(type, middle, global, Qt::LeftButton, held, Qt::NoModifier));
        }
    }
    // No key binding is reported for any action.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QString modeName() const {
        // The caption is mapped through PlayModeOf to a word; a caption of no known mode is read
        // as it stands.
        switch (PlayModeOf(static_cast<const TSpeedButton*>(widget())->text())) {
        case PlayMode::Normal:
            return QStringLiteral("Normal");
        case PlayMode::Loop:
            return QStringLiteral("Loop");
        case PlayMode::Random:
            return QStringLiteral("Random");
        case PlayMode::Other:
            break;
        }
        return static_cast<const TSpeedButton*>(widget())->text();
    }
};

// One panel of the status bar (the track's length, the position, the time left): a text
// with no widget of its own. Made and owned by the status bar's interface.
class AccessibleStatusPanel : public QAccessibleInterface {
public:
    // The bar is held through a QPointer, so once the bar is deleted the panel reports itself
    // invalid and answers with empty values.
    AccessibleStatusPanel(TStatusBar* bar, int index, QString title)
        : bar_(bar), index_(index), title_(std::move(title)) {}

    bool isValid() const override { return !bar_.isNull(); }
    // There is no QObject of its own, since the panel is only a part of the bar's drawing.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    // The parent is whatever interface Qt gives for the bar, which is AccessibleStatusBar once the
    // factory is installed.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = !bar_ || !bar_->isVisible();
        return s;
    }
    // The panel's text rectangle within the bar, moved to screen coordinates.
    QRect rect() const override {
        if (!bar_) {
            return {};
        }
        const QRect r = bar_->PanelTextRect(index_);
        return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
    }
    // The text as shown ("Curr: 00:01:05"); the panel's title while it shows none.
    QString text(QAccessible::Text t) const override {
        const QString shown = bar_ ? bar_->PanelText(index_) : QString();
        switch (t) {
        case QAccessible::Name:
            return shown.isEmpty() ? title_ : shown;
        case QAccessible::Value:
            return shown;
        // The description is always the title, for example "Position".
        case QAccessible::Description:
            return title_;
        default:
            return {};
        }
    }
    // Read-only: setting text does nothing.
    void setText(QAccessible::Text, const QString&) override {}

private:
    QPointer<TStatusBar> bar_;
    int index_;
    QString title_;
};

// The status bar: its panels are its first children, then its widgets (the size grip).
class AccessibleStatusBar : public QAccessibleWidget {
public:
    explicit AccessibleStatusBar(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {
        // Titles are given by panel index; panels past the third get an empty title.
        const QString titles[] = {QStringLiteral("Length"), QStringLiteral("Position"),
                                  QStringLiteral("Time left")};
        for (int i = 0; i < bar->PanelCount(); ++i) {
            auto* panel = new AccessibleStatusPanel(
                bar, i, i < int(std::size(titles)) ? titles[i] : QString());
            // Registering a panel gives it a unique id and keeps it as the same object across
            // queries; the destructor deletes each panel by that id.
            QAccessible::registerAccessibleInterface(panel);
            panels_.append(panel);
        }
    }
    ~AccessibleStatusBar() override {
        for (QAccessibleInterface* panel : panels_) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(panel));
        }
    }

    int childCount() const override {
        return int(panels_.size()) + QAccessibleWidget::childCount();
    }
    // Indexes below the panel count are panels, and later ones shift down to the widget children:
    // with 3 panels, child 4 is the widget's child 1.
    QAccessibleInterface* child(int index) const override {
        if (index >= 0 && index < panels_.size()) {
            return panels_.at(index);
        }
        return QAccessibleWidget::child(index - int(panels_.size()));
    }
    // The inverse of child(): a widget child's index is shifted up past the panels, and -1 means
    // neither a panel nor a widget child.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const qsizetype panel = panels_.indexOf(const_cast<QAccessibleInterface*>(child));
        if (panel >= 0) {
            return int(panel);
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + int(panels_.size());
    }
    // Panels are hit-tested first; both their rectangles and x, y are in screen coordinates.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* panel : panels_) {
            if (panel->rect().contains(x, y)) {
                return panel;
            }
        }
        return QAccessibleWidget::childAt(x, y);
    }

private:
    QList<QAccessibleInterface*> panels_;
};

// Qt asks this with a class name and an object; returning null gives no interface from here.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // The class name is compared as text, so only an object reported with exactly this name gets
    // the window role.
    if (className == QLatin1String("TForm1")) {
        // The main window: a frame, as desktops expect a program's window to be.
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // Both the cast and the class name must agree before the status bar's interface is made.
    if (auto* bar = qobject_cast<TStatusBar*>(widget);
        bar != nullptr && className == QLatin1String("TStatusBar")) {
        return new AccessibleStatusBar(bar);
    }
    // Both slider kinds share one class, which tells them apart by casting inside.
    if (className == QLatin1String("TTrackBar") || className == QLatin1String("TYTrackBar")) {
        return new AccessiblePercentSlider(widget);
    }
    // Every PictureButton becomes a button, but a TSpeedButton only when it carries the mode
    // button's name; other speed buttons get nothing from here.
    if (className == QLatin1String("PictureButton") ||
        (className == QLatin1String("TSpeedButton") &&
         widget->objectName() == QLatin1String(kModeButton))) {
        return new AccessibleButton(widget);
    }
    return nullptr;
}

// Sets the name a reader announces and the longer description beside it.
void describe(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

} // namespace

void MakeAccessible(TForm1& form) {
    // The factory is installed only on the first call; later calls still rename, drop and
    // describe.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleFactory);
        installed = true;
    }
    // The name is set before the drop below, so the factory recognizes the mode button the next
    // time it is asked.
    form.BtnMode->setObjectName(QString::fromLatin1(kModeButton));
    // Creating the controls (a slider's first value, a button's caption) may already have
    // made Qt's own interfaces for them; those are dropped, so that the next look comes here.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             &form, form.ImPlay, form.ImPause, form.ImStop, form.ImRew, form.ImFF, form.ImPrev,
             form.ImNext, form.BtnMode, form.TrackBar2, form.TrackBar1, form.StatusBar1}) {
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }

    // Each description names the key that does the same as the control.
    describe(form.ImPlay, QStringLiteral("Play"),
             QStringLiteral("Plays the selected track (key P)"));
    describe(form.ImPause, QStringLiteral("Pause"),
             QStringLiteral("Pauses the track, or plays on after a pause (key A)"));
    describe(form.ImStop, QStringLiteral("Stop"), QStringLiteral("Stops the track (key S)"));
    describe(form.ImRew, QStringLiteral("Rewind"),
             QStringLiteral("Moves back through the track while held (key R)"));
    describe(form.ImFF, QStringLiteral("Fast forward"),
             QStringLiteral("Moves on through the track while held (key F)"));
    describe(form.ImPrev, QStringLiteral("Previous track"),
             QStringLiteral("Selects the row above, and plays it during playback (key V)"));
    describe(form.ImNext, QStringLiteral("Next track"),
             QStringLiteral("Selects the next row, and plays it during playback (key N)"));
    describe(form.BtnMode, QStringLiteral("Play mode"),
             QStringLiteral("Normal plays the list once, Loop starts it again, Random picks "
                            "each track; click or press Space to choose"));
    describe(form.TrackBar2, QStringLiteral("Volume"),
             QStringLiteral("Output volume in 21 steps (keys U and D)"));
    describe(form.TrackBar1, QStringLiteral("Position"),
             QStringLiteral("Where the track is; drag to move there"));
    // The controls from the playlist onward are not in the list above: they keep whatever
    // interfaces Qt makes and only get names and descriptions.
    describe(form.ListView1, QStringLiteral("Playlist"),
             QStringLiteral("The tracks, in the order they play"));
    describe(form.BitBtn1, QStringLiteral("File"), QStringLiteral("Adds media files to the list"));
    describe(form.BitBtn2, QStringLiteral("Exit"), QStringLiteral("Closes Tovix"));
    describe(form.SpinEdit1, QStringLiteral("Hours"),
             QStringLiteral("Hours until the computer shuts down; Return starts the countdown"));
    describe(form.SpinEdit2, QStringLiteral("Minutes"),
             QStringLiteral("Minutes until the computer shuts down; Return starts the countdown"));
    describe(form.SpinEdit3, QStringLiteral("Seconds"),
             QStringLiteral("Seconds until the computer shuts down; Return starts the countdown"));
    describe(form.SpeedButton1, QStringLiteral("Enable shutdown countdown"),
             QStringLiteral("Starts counting down; the computer shuts down at zero. The menu key "
                            "offers Insert Total Duration"));
    describe(form.SpeedButton2, QStringLiteral("Disable shutdown countdown"),
             QStringLiteral("Stops the countdown. The menu key offers Insert Total Duration"));
    // The status bar's own name and description; its panels answer with their titles and shown
    // texts.
    describe(form.StatusBar1, QStringLiteral("Status"),
             QStringLiteral("The track's length, the position and the time left"));
}
