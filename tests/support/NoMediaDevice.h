#pragma once
// A media device that never opens anything: open() answers `openAnswer`, nothing is ever open,
// and every other command does nothing.
#include "playback/MediaDevice.h"

struct NoMediaDevice : MediaDevice {
    QString openAnswer = QStringLiteral("no media here");

    QString open(const QByteArray&) override { return openAnswer; }
    void close() override {}
    bool isOpen() const override { return false; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    std::int64_t position() const override { return 0; }
    void seek(std::int64_t) override {}
    std::int64_t length() const override { return 0; }
    std::optional<DeviceMode> mode() const override { return std::nullopt; }
    bool setWaveVolume(std::uint32_t) override { return true; }
    void hintNext(const QByteArray&) override {}
    void setTrackEndHandler(std::function<void()>) override {}
    void setOutputHandler(std::function<void(const OutputEvent&)>) override {}
};
