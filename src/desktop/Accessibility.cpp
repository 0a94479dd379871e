/*
 * Gives screen readers live names and values for the main window's picture buttons, mode button
 * and two sliders, and fixed names and descriptions for its other controls. A factory that Qt
 * consults answers only for the widgets that need their own interfaces. The sliders report their
 * position as a percent of their range, and the mode button reports the mode its caption stands
 * for. MakeAccessible installs the factory once, tags the mode button by object name so the
 * factory can recognise it, and drops any interfaces Qt made earlier so the next query reaches the
 * factory.
 */
#include "desktop/Accessibility.h"

#include "framework/PictureButton.h"
#include "widgets/TSpeedButton.h"
#include "widgets/TSpinEdit.h"
#include "widgets/TTrackBar.h"
#include "widgets/TYTrackBar.h"
#include "main_window/Unit1.h"
#include "playback/PlayOrder.h"
#include "playlist/TListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPushButton>
#include <cmath>

namespace {

// Object name that marks the mode button. MakeAccessible sets it, and both the factory and
// AccessibleButton::text test it, so all three must use the same string.
constexpr char kModeButton[] = "BtnMode";

QString percentText(int percent) {
    return QStringLiteral("%1 percent").arg(percent);
}

// A slider that tells its value in percent of its range.
class AccessiblePercentSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The Slider role makes screen readers treat the widget as adjustable and ask for its value
    // through the interface below.
    explicit AccessiblePercentSlider(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Slider) {}

    // Without this, Qt would not find the value interface, and readers could not read or set the
    // percent.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The name carries the value, so a reader that announces only names still hears it.
            // For example, "Volume, 15 percent".
            return QStringLiteral("%1, %2").arg(widget()->accessibleName(), percentText(percent()));
        }
        if (t == QAccessible::Value) {
            return percentText(percent());
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return percent(); }
    // Only a TTrackBar is moved; for any other widget the request is ignored. The percent is
    // mapped back onto the range and rounded. For example, with range 0..20, a value of 50 gives
    // fraction 0.5 and lround(10) + 0 = 10.
    void setCurrentValue(const QVariant& value) override {
        if (auto* volume = qobject_cast<TTrackBar*>(widget())) {
            const double fraction = value.toDouble() / 100.0;
            volume->SetPosition(
                int(std::lround(fraction * (volume->maximum() - volume->minimum()))) +
                volume->minimum());
        }
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    // The step is a whole number of percent per slider unit, with integer division. A range of 20
    // gives 100 / 20 = 5. std::max keeps an empty range from dividing by zero.
    QVariant minimumStepSize() const override {
        if (auto* volume = qobject_cast<TTrackBar*>(widget())) {
            return 100 / std::max(1, volume->maximum() - volume->minimum());
        }
        return 1;
    }

private:
    // Reads the range from whichever of the two slider classes the widget is, and leaves 0..0 for
    // any other. Example: min 0, max 20, position 3 gives lround(100 * 3 / 20) = 15.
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
        // An empty or inverted range has no meaningful percent and would divide by zero or go
        // negative.
        if (max <= min) {
            return 0;
        }
        return int(std::lround(100.0 * (position - min) / (max - min)));
    }
};

// A picture that acts as a button; the mode button, whose caption is a single letter.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        // Only the mode button gets its mode added to the name. The picture buttons keep Qt's
        // plain text with the Button role.
        if (t == QAccessible::Name && widget()->objectName() == QLatin1String(kModeButton)) {
            return QStringLiteral("%1, %2").arg(widget()->accessibleName(), modeName());
        }
        return QAccessibleWidget::text(t);
    }

private:
    QString modeName() const {
        // The static_cast relies on the object name having been set only on BtnMode, which is a
        // TSpeedButton.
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
        // An Other caption is read out as the caption itself rather than as a mode word.
        return static_cast<const TSpeedButton*>(widget())->text();
    }
};

// Qt calls this with the object's class name. Returning nullptr leaves the object to Qt's other
// factories and its default interfaces.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    // Both slider classes get the percent interface, though only a TTrackBar can be set through
    // it.
    if (className == QLatin1String("TTrackBar") || className == QLatin1String("TYTrackBar")) {
        return new AccessiblePercentSlider(widget);
    }
    // Every PictureButton becomes a button. A TSpeedButton does so only when it is the mode
    // button.
    if (className == QLatin1String("PictureButton") ||
        (className == QLatin1String("TSpeedButton") &&
         widget->objectName() == QLatin1String(kModeButton))) {
        return new AccessibleButton(widget);
    }
    return nullptr;
}

// The name is read first; the description is read on request, and here it carries the keyboard
// key.
void describe(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

} // namespace

void MakeAccessible(TForm1& form) {
    // Installing the factory twice would make Qt consult it twice, so repeated calls install it
    // once.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleFactory);
        installed = true;
    }
    // The factory and AccessibleButton recognise the mode button by this name, so it must be set
    // before the cached interfaces are dropped and rebuilt.
    form.BtnMode->setObjectName(QString::fromLatin1(kModeButton));
    // Creating the controls (a slider's first value, a button's caption) may already have
    // made Qt's own interfaces for them; those are dropped, so that the next look comes here.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             form.ImPlay, form.ImPause, form.ImStop, form.ImRew, form.ImFF, form.ImPrev,
             form.ImNext, form.BtnMode, form.TrackBar2, form.TrackBar1}) {
        // With the factory installed, this query may itself create one of the new interfaces.
        // Deleting it only means it is made again on the next query.
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        }
    }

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
                            "each track; click to choose"));
    describe(form.TrackBar2, QStringLiteral("Volume"),
             QStringLiteral("Output volume in 21 steps (keys U and D)"));
    describe(form.TrackBar1, QStringLiteral("Position"),
             QStringLiteral("Where the track is; drag to move there"));
    describe(form.ListView1, QStringLiteral("Playlist"),
             QStringLiteral("The tracks, in the order they play"));
    describe(form.BitBtn1, QStringLiteral("File"), QStringLiteral("Adds media files to the list"));
    describe(form.BitBtn2, QStringLiteral("Exit"), QStringLiteral("Closes Tovix"));
    describe(form.SpinEdit1, QStringLiteral("Hours"),
             QStringLiteral("Hours until the computer shuts down"));
    describe(form.SpinEdit2, QStringLiteral("Minutes"),
             QStringLiteral("Minutes until the computer shuts down"));
    describe(form.SpinEdit3, QStringLiteral("Seconds"),
             QStringLiteral("Seconds until the computer shuts down"));
    describe(form.SpeedButton1, QStringLiteral("Enable shutdown countdown"),
             QStringLiteral("Starts counting down; the computer shuts down at zero"));
    describe(form.SpeedButton2, QStringLiteral("Disable shutdown countdown"),
             QStringLiteral("Stops the countdown"));
}
