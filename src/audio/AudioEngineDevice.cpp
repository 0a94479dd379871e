#include "audio/AudioEngineDevice.h"

#include "audio/AudioBackends.h"
#include "audio/AudioLog.h"
#include "audio/ReconnectingSink.h"
#include "playback/DeviceUnits.h"

#include <QFile>
#include <QTimer>

using audio::PlaybackSession;

AudioEngineDevice::AudioEngineDevice() : AudioEngineDevice(Options{}) {}

AudioEngineDevice::AudioEngineDevice(Options options) : options_(std::move(options)) {}

AudioEngineDevice::~AudioEngineDevice() {
    close();
    std::lock_guard lock(spareMutex_);
    spare_.reset();
}

QString AudioEngineDevice::open(const QByteArray& path) {
    // The hinted file, already sounding right after the track that just ended: it is handed
    // over as it is, not opened again.
    if (session_ && session_->adopt(path, nextTrackId_)) {
        ++nextTrackId_;
        unitsPerSecond_ = DeviceUnitsPerSecond(path);
        return {};
    }
    close();
    QString error;
    const auto failure = [&](const QString& reason) {
        const QString text =
            QStringLiteral("Cannot open \"%1\": %2").arg(QFile::decodeName(path), reason);
        qCDebug(lcAudio).noquote() << text;
        return text;
    };
    std::unique_ptr<audio::AudioSource> source = openSource(path, &error);
    if (!source)
        return failure(error);

    // The one rule of the device's units, shared with the position display and the total
    // duration: ".mid" files count in eighths of a second, every other file milliseconds.
    unitsPerSecond_ = DeviceUnitsPerSecond(path);
    audio::SessionHost& host = *this;
    session_ = std::make_unique<PlaybackSession>(nextTrackId_++, std::move(source), host);
    return {};
}

void AudioEngineDevice::close() {
    session_.reset();
}

bool AudioEngineDevice::isOpen() const {
    return session_ != nullptr;
}

void AudioEngineDevice::play() {
    if (session_)
        session_->play();
}

void AudioEngineDevice::pause() {
    if (session_)
        session_->pause();
}

void AudioEngineDevice::stop() {
    if (session_)
        session_->stop();
}

std::int64_t AudioEngineDevice::position() const {
    if (!session_)
        return 0;
    return session_->positionFrames() * unitsPerSecond_ / session_->format().rate;
}

std::int64_t AudioEngineDevice::length() const {
    if (!session_)
        return 0;
    return session_->lengthFrames() * unitsPerSecond_ / session_->format().rate;
}

void AudioEngineDevice::seek(std::int64_t units) {
    if (!session_)
        return;
    const std::int64_t lengthUnits = length();
    units = std::clamp<std::int64_t>(units, 0, lengthUnits);
    const std::int64_t rate = session_->format().rate;
    // The first frame that reads back as `units` (rounding up), or the very end.
    const std::int64_t frame = units == lengthUnits
                                   ? session_->lengthFrames()
                                   : (units * rate + unitsPerSecond_ - 1) / unitsPerSecond_;
    session_->seek(frame);
}

std::optional<DeviceMode> AudioEngineDevice::mode() const {
    if (!session_)
        return std::nullopt;
    switch (session_->state()) {
    case PlaybackSession::State::Playing:
        return DeviceMode::Playing;
    case PlaybackSession::State::Paused:
        return DeviceMode::Paused;
    case PlaybackSession::State::Stopped:
        break;
    }
    return DeviceMode::Stopped;
}

bool AudioEngineDevice::setWaveVolume(std::uint32_t leftRight) {
    waveVolume_ = leftRight;
    if (!session_)
        return true;                       // remembered; the next output starts with it
    return session_->setVolume(leftRight); // kept by the session if its output is being made
}

QString AudioEngineDevice::outputName() const {
    return session_ ? QString::fromLatin1(session_->sinkName()) : QString();
}

void AudioEngineDevice::hintNext(const QByteArray& path) {
    if (session_)
        session_->setHint(path);
}

void AudioEngineDevice::setTrackEndHandler(std::function<void()> handler) {
    endHandler_ = std::move(handler);
}

void AudioEngineDevice::trackEnded(std::uint64_t trackId) {
    // Dropped with events_ when the device goes; dropped too when another track is open by the
    // time it arrives.
    QMetaObject::invokeMethod(
        &events_,
        [this, trackId] {
            if (session_ && session_->trackId() == trackId && endHandler_)
                endHandler_();
        },
        Qt::QueuedConnection);
}

void AudioEngineDevice::setOutputHandler(std::function<void(const OutputEvent&)> handler) {
    outputHandler_ = std::move(handler);
}

void AudioEngineDevice::outputEvent(OutputEvent event) {
    switch (event.kind) {
    case OutputEvent::Kind::Lost:
        if (outputLost_.exchange(true))
            return; // told already
        break;
    case OutputEvent::Kind::Back:
        if (!outputLost_.exchange(false))
            return;
        break;
    case OutputEvent::Kind::Volume:
        waveVolume_ = event.volume; // every later stream starts with it
        break;
    }
    QMetaObject::invokeMethod(
        &events_,
        [this, event] {
            // A volume the window set since then stands.
            if (event.kind == OutputEvent::Kind::Volume && waveVolume_.load() != event.volume)
                return;
            if (outputHandler_)
                outputHandler_(event);
        },
        Qt::QueuedConnection);
}

std::unique_ptr<audio::AudioSource> AudioEngineDevice::openSource(const QByteArray& path,
                                                                  QString* error) {
    const audio::TrackFile file = audio::TrackFile::open(path, error);
    if (!file.isOpen())
        return nullptr;
    if (!backends_) { // the first open, on the GUI thread: no playback thread runs yet
        backends_ = audio::loadAudioBackends(error, options_.module);
        if (!backends_)
            return nullptr;
        if (options_.soundFonts.isEmpty())
            options_.soundFonts = backends_->standardSoundFonts();
    }
    return backends_->openSource(file, options_.soundFonts, error);
}

std::unique_ptr<audio::AudioSource> AudioEngineDevice::openNext(const QByteArray& path) {
    QString error;
    std::unique_ptr<audio::AudioSource> source = openSource(path, &error);
    if (!source)
        qCDebug(lcAudio).noquote() << "the next file cannot be prepared:" << error;
    return source;
}

std::unique_ptr<audio::AudioSink> AudioEngineDevice::takeSink(const audio::PcmFormat& format) {
    const std::int64_t word = waveVolume_.load();
    const std::optional<std::uint32_t> volume =
        word < 0 ? std::nullopt : std::optional(static_cast<std::uint32_t>(word));
    std::unique_ptr<audio::AudioSink> kept;
    {
        std::lock_guard lock(spareMutex_);
        kept = std::move(spare_);
        if (kept && !(spareFormat_ == format))
            kept.reset(); // another format: a new stream
    }
    if (kept && kept->reusable()) {
        if (volume)
            kept->setVolume(*volume);
        qCDebug(lcAudio) << "the output goes on with the next track";
        return kept;
    }
    kept.reset();
    if (options_.sinks)
        return options_.sinks(format, volume);
    return makeDefaultSink(format, volume);
}

void AudioEngineDevice::giveBackSink(std::unique_ptr<audio::AudioSink> sink,
                                     const audio::PcmFormat& format) {
    std::uint64_t generation = 0;
    std::unique_ptr<audio::AudioSink> old;
    {
        std::lock_guard lock(spareMutex_);
        old = std::move(spare_);
        spare_ = std::move(sink);
        spareFormat_ = format;
        generation = ++spareGeneration_;
    }
    // The timer is started from the GUI thread, the only one with an event loop; dropped with
    // events_ when the device goes.
    QMetaObject::invokeMethod(
        &events_,
        [this, generation] {
            QTimer::singleShot(options_.idleOutputMs, &events_,
                               [this, generation] { closeIdleSpare(generation); });
        },
        Qt::QueuedConnection);
}

void AudioEngineDevice::closeIdleSpare(std::uint64_t generation) {
    std::unique_ptr<audio::AudioSink> idle;
    {
        std::lock_guard lock(spareMutex_);
        if (generation != spareGeneration_ || !spare_)
            return; // taken, or given back again since: its own timer runs
        idle = std::move(spare_);
    }
    qCDebug(lcAudio) << "the idle output closes";
}

std::unique_ptr<audio::AudioSink>
AudioEngineDevice::makeDefaultSink(const audio::PcmFormat& format,
                                   std::optional<std::uint32_t> volume) {
    using audio::ReconnectingSink;
    auto sink = std::make_unique<ReconnectingSink>(
        [backends = backends_.get()](const audio::PcmFormat& f, std::optional<std::uint32_t> v) {
            return backends->newPulseSink(f, v);
        },
        [this](ReconnectingSink::Event event, std::uint32_t word) {
            switch (event) {
            case ReconnectingSink::Event::Lost:
                outputEvent({OutputEvent::Kind::Lost, 0});
                break;
            case ReconnectingSink::Event::Back:
                outputEvent({OutputEvent::Kind::Back, 0});
                break;
            case ReconnectingSink::Event::Volume:
                outputEvent({OutputEvent::Kind::Volume, word});
                break;
            }
        });
    sink->start(format, volume);
    return sink;
}
