#pragma once
// A scripted media device: files "exist" as the test declares them, with their lengths;
// the position moves only when the test says so (advance / finish).
#include "platform/MediaDevice.h"

#include <QList>
#include <QMap>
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
    std::uint32_t waveVolume = 0;
    int volumeCalls = 0;
    bool volumeWorks = true;
    std::function<void()> onOpen; // runs at every open, before it succeeds or fails

    // Test controls.
    void advance(std::int64_t units);
    // The track plays to its end: Stopped at the length.
    void finish();
    void setMode(DeviceMode mode) { mode_ = mode; }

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

    QByteArray currentPath() const { return path_; }

private:
    bool open_ = false;
    QByteArray path_;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
    DeviceMode mode_ = DeviceMode::Stopped;
};
