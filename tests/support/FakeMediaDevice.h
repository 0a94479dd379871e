#pragma once
// A scripted media device: files "exist" as the test declares them, with their lengths;
// the position moves only when the test says so (advance / finish). A track that reaches its
// end reports it through the end handler, queued on the event loop as the real device does.
#include "playback/MediaDevice.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <functional>

class FakeMediaDevice : public MediaDevice {
public:
    struct Track {
        std::int64_t length = 0;
        QString openError; // non-empty: open fails with this text
    };
    QMap<QByteArray, Track> tracks;
    QList<QByteArray> opened; // every path opened, in order
    QStringList commands;     // "open", "close", "play", "pause", "stop", "seek <n>"
    QList<QByteArray> hints;  // every hint that reached the device, in order ("" = none)
    std::uint32_t waveVolume = 0;
    int volumeCalls = 0;
    bool volumeWorks = true;
    std::function<void()> onOpen; // runs at every open, before it succeeds or fails

    // Test controls.
    void advance(std::int64_t units);
    // The track plays to its end: Stopped at the length, and the end is reported (queued).
    void finish();
    // The hint now standing for the open track ("" when none).
    QByteArray hint() const { return hint_; }
    void setMode(DeviceMode mode) { mode_ = mode; }
    // The output tells `event`, queued on the event loop as the real device does; a Volume
    // event also becomes waveVolume, as the engine takes the mixer's volume as its own.
    void tell(const OutputEvent& event);

    QString open(const QByteArray& path) override;
    void close() override;
    bool isOpen() const override { return open_; }
    void play() override;
    void pause() override;
    void stop() override;
    std::int64_t position() const override { return position_; }
    void seek(std::int64_t units) override;
    std::int64_t length() const override { return length_; }
    std::optional<DeviceMode> mode() const override;
    bool setWaveVolume(std::uint32_t leftRight) override;
    void hintNext(const QByteArray& path) override;
    void setTrackEndHandler(std::function<void()> handler) override;
    void setOutputHandler(std::function<void(const OutputEvent&)> handler) override;

    QByteArray currentPath() const { return path_; }

private:
    void reportEnd();

    QObject events_; // the queued end reports die with the fake
    std::function<void()> endHandler_;
    std::function<void(const OutputEvent&)> outputHandler_;
    QByteArray hint_;
    bool open_ = false;
    QByteArray path_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    DeviceMode mode_ = DeviceMode::Stopped;
};
