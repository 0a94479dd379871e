#pragma once
// The main window as the desktop services see it (desktop/PlayerWindow.h): each command runs
// the window's own handler, each state is read from the window and the device. GUI thread only.
#include "desktop/PlayerWindow.h"

class TForm1;

class WindowPlayer : public PlayerWindow {
    Q_OBJECT
public:
    explicit WindowPlayer(TForm1& form);

    Status status() const override;
    Order order() const override;
    Track track() const override;
    qint64 positionUs() const override;
    double volume() const override;
    bool ending() const override;

    void play() override;
    void pause() override;
    void stop() override;
    void next() override;
    void previous() override;
    bool seekToUs(qint64 positionUs) override;
    void openPaths(const QList<QByteArray>& paths) override;
    void setOrder(Order order) override;
    void setVolumeStep(int step) override;
    void raise() override;
    void quit() override;

private:
    // Device units of the open track per microsecond: 1000 (ms) or 125000 (MIDI eighths).
    qint64 microsecondsPerUnit() const;

    TForm1& form_;
    // The caption track() gave last, shared by the tracks it gives while the row holds it.
    mutable QByteArray lastCaption_;
};
