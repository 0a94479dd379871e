/*
 * Keeps an open flag, path, length, position and mode: open resets them from the declared track,
 * the commands change them and log to commands, and advance or finish move the position. Track
 * ends and output events reach their handlers only later, queued on events_, so a test must run
 * the event loop before it sees them.
 */
#include "support/FakeMediaDevice.h"

#include <algorithm>

// Clamped to 0..length: at 90 of 100, advance(30) lands on 100 and a Playing track stops and
// reports its end; a Paused one stays paused there, unreported.
void FakeMediaDevice::advance(std::int64_t units) {
    position_ = std::clamp<std::int64_t>(position_ + units, 0, length_);
    if (position_ == length_ && mode_ == DeviceMode::Playing) {
        mode_ = DeviceMode::Stopped;
        reportEnd();
    }
}

// Unlike advance, this stops a Paused track too, but reports the end only when it was Playing.
void FakeMediaDevice::finish() {
    position_ = length_;
    const bool wasPlaying = mode_ == DeviceMode::Playing;
    mode_ = DeviceMode::Stopped;
    if (wasPlaying) {
        reportEnd();
    }
}

void FakeMediaDevice::reportEnd() {
    // The path is copied now, so the queued check compares against the track open when the report
    // runs.
    const QByteArray path = path_;
    QMetaObject::invokeMethod(
        &events_,
        [this, path] {
            // A late report for a track that is no longer open is dropped.
            if (open_ && path_ == path && mode_ == DeviceMode::Stopped && endHandler_) {
                endHandler_();
            }
        },
        Qt::QueuedConnection);
}

// Hints while nothing is open are dropped unrecorded; open and close clear the standing hint.
void FakeMediaDevice::hintNext(const QByteArray& path) {
    if (!open_) {
        return;
    }
    hints.append(path);
    hint_ = path;
}

void FakeMediaDevice::setTrackEndHandler(std::function<void()> handler) {
    endHandler_ = std::move(handler);
}

void FakeMediaDevice::setOutputHandler(std::function<void(const OutputEvent&)> handler) {
    outputHandler_ = std::move(handler);
}

void FakeMediaDevice::tell(const OutputEvent& event) {
    // waveVolume changes at once, while the handler hears of the event only when the queue runs.
    if (event.kind == OutputEvent::Kind::Volume) {
        waveVolume = event.volume;
    }
    QMetaObject::invokeMethod(
        &events_,
        [this, event] {
            if (outputHandler_) {
                outputHandler_(event);
            }
        },
        Qt::QueuedConnection);
}

QString FakeMediaDevice::open(const QByteArray& path) {
    // Closing first means a failed open leaves nothing open, and the log shows close before open
    // only when a track was open.
    close();
    commands.append(QStringLiteral("open"));
    opened.append(path);
    if (onOpen) {
        onOpen();
    }
    // An undeclared path gets the generic failure text; a declared openError is returned as given.
    const auto it = tracks.constFind(path);
    if (it == tracks.constEnd()) {
        return QStringLiteral("The file could not be opened as a media file.");
    }
    if (!it->openError.isEmpty()) {
        return it->openError;
    }
    open_ = true;
    path_ = path;
    hint_.clear();
    length_ = it->length;
    position_ = 0;
    mode_ = DeviceMode::Stopped;
    return {};
}

void FakeMediaDevice::close() {
    if (!open_) {
        return;
    }
    commands.append(QStringLiteral("close"));
    open_ = false;
    path_.clear();
    hint_.clear();
    length_ = position_ = 0;
}

void FakeMediaDevice::play() {
    if (!open_) {
        return;
    }
    commands.append(QStringLiteral("play"));
    // A stopped track at its end restarts from 0; a paused track at its end keeps its position.
    if (mode_ == DeviceMode::Stopped && position_ >= length_) {
        position_ = 0;
    }
    mode_ = DeviceMode::Playing;
}

void FakeMediaDevice::pause() {
    if (open_ && mode_ == DeviceMode::Playing) {
        commands.append(QStringLiteral("pause"));
        mode_ = DeviceMode::Paused;
    }
}

void FakeMediaDevice::stop() {
    if (open_) {
        commands.append(QStringLiteral("stop"));
        mode_ = DeviceMode::Stopped;
    }
}

void FakeMediaDevice::seek(std::int64_t units) {
    if (!open_) {
        return;
    }
    commands.append(QStringLiteral("seek %1").arg(units));
    // seek(-5) gives 0 and a target past the length gives the length; either way the track ends
    // Stopped.
    position_ = std::clamp<std::int64_t>(units, 0, length_);
    mode_ = DeviceMode::Stopped;
}

std::optional<DeviceMode> FakeMediaDevice::mode() const {
    if (!open_) {
        return std::nullopt;
    }
    return mode_;
}

bool FakeMediaDevice::setWaveVolume(std::uint32_t leftRight) {
    // The volume is stored and counted even when volumeWorks makes the call report failure.
    waveVolume = leftRight;
    ++volumeCalls;
    return volumeWorks;
}
