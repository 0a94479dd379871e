/*
 * Wraps a MediaDevice for the main window. The constructor turns the device's track-end and output
 * callbacks into Qt signals, and the destructor clears both, as they capture this. Commands
 * needing an open track throw EMCIDeviceError; Position and Mode answer 0 or nullopt instead. The
 * next-track hint is cached so repeated identical hints skip the device.
 */
#include "playback/TMediaPlayer.h"

#include "framework/Exception.h"

#include <algorithm>
#include <limits>

namespace {

int toInt(std::int64_t v) {
    // 64-bit device values outside int range are clamped to its limits rather than wrapped.
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

TMediaPlayer::TMediaPlayer(MediaDevice& device, QObject* parent)
    : QObject(parent), device_(device) {
    device_.setTrackEndHandler([this] { Q_EMIT TrackEnded(); });
    device_.setOutputHandler([this](const OutputEvent& event) {
        switch (event.kind) {
        case OutputEvent::Kind::Lost:
            Q_EMIT OutputLost();
            break;
        case OutputEvent::Kind::Back:
            Q_EMIT OutputBack();
            break;
        case OutputEvent::Kind::Volume:
            Q_EMIT VolumeChangedOutside(event.volume);
            break;
        }
    });
}

TMediaPlayer::~TMediaPlayer() {
    device_.setTrackEndHandler({});
    device_.setOutputHandler({});
}

void TMediaPlayer::requireOpen() const {
    if (!device_.isOpen())
        throw EMCIDeviceError(QStringLiteral("No MCI device open"));
}

void TMediaPlayer::Open() {
    hint_.clear();
    const QString error = device_.open(fileName_);
    // An open that reports an error yet leaves the device open is closed, so a failed Open always
    // ends with nothing open.
    if (!error.isEmpty() && device_.isOpen())
        device_.close();
    if (!device_.isOpen())
        throw EMCIDeviceError(error.isEmpty() ? QStringLiteral("Unknown error code") : error);
}

void TMediaPlayer::Close() {
    hint_.clear();
    device_.close();
}

void TMediaPlayer::HintNext(QByteArrayView path) {
    if (path == hint_) // the same hint each tick costs nothing
        return;
    hint_ = path.toByteArray();
    device_.hintNext(hint_);
}

void TMediaPlayer::Play() {
    requireOpen();
    device_.play();
}

void TMediaPlayer::Pause() {
    requireOpen();
    device_.pause();
}

void TMediaPlayer::Stop() {
    requireOpen();
    device_.stop();
}

int TMediaPlayer::Position() const {
    return device_.isOpen() ? toInt(device_.position()) : 0;
}

void TMediaPlayer::SetPosition(int position) {
    requireOpen();
    device_.seek(position);
}

int TMediaPlayer::Length() const {
    requireOpen();
    return toInt(device_.length());
}

std::optional<DeviceMode> TMediaPlayer::Mode() const {
    return device_.mode();
}
