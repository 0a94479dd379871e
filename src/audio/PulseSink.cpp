#include "audio/PulseSink.h"

#include "audio/AudioLog.h"
#include "audio/PulseConnection.h"

#include <algorithm>
#include <cmath>
#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <vector>

namespace audio {

namespace {

constexpr int kBufferMs = 2000; // what the server holds for us: few wake-ups, little CPU
constexpr int kRequestMs = 500; // the server asks for more when this much has room

// The wave-volume word to a stream volume. Each 16-bit half is a linear amplitude factor
// (half / 65535: the slider's step 3, 9825, is 0.15 or -16.5 dB); libpulse turns it into its
// own cubic scale, so the desktop mixer shows step 3 as 53 %. 0 is silence.
pa_cvolume toStreamVolume(std::uint32_t word, int channels) {
    const auto scale = [](std::uint32_t v) {
        return pa_sw_volume_from_linear(static_cast<double>(v & 0xFFFF) / 0xFFFF);
    };
    pa_cvolume cv;
    pa_cvolume_init(&cv);
    cv.channels = static_cast<std::uint8_t>(channels);
    if (channels == 1) {
        cv.values[0] = scale(((word & 0xFFFF) + (word >> 16)) / 2);
    } else {
        cv.values[0] = scale(word & 0xFFFF);
        cv.values[1] = scale(word >> 16);
    }
    return cv;
}

// A stream volume back to the wave-volume word: each channel's linear factor (above 100 %
// counts as full scale).
std::uint32_t toWord(const pa_cvolume& cv) {
    const auto half = [](pa_volume_t v) {
        return static_cast<std::uint32_t>(
            std::lround(std::clamp(pa_sw_volume_to_linear(v), 0.0, 1.0) * 0xFFFF));
    };
    const std::uint32_t left = half(cv.values[0]);
    const std::uint32_t right = cv.channels > 1 ? half(cv.values[1]) : left;
    return left | right << 16;
}

// Whether the server holds the volume we set: it may round it on its way through its own
// scale (PipeWire keeps a float), by a unit or two of PA_VOLUME_NORM's 65536.
bool sameVolume(const pa_cvolume& a, const pa_cvolume& b) {
    constexpr pa_volume_t kSlack = 16;
    if (a.channels != b.channels)
        return false;
    for (int i = 0; i < a.channels; ++i) {
        const pa_volume_t x = a.values[i], y = b.values[i];
        if ((x > y ? x - y : y - x) > kSlack)
            return false;
    }
    return true;
}

} // namespace

PulseSink::PulseSink(std::shared_ptr<PulseConnection> connection) : conn_(std::move(connection)) {}

PulseSink::~PulseSink() {
    PulseLocked locked(*conn_);
    cancelDrain();
    if (index_ != PA_INVALID_INDEX)
        conn_->unwatchSinkInput(index_);
    for (pa_operation* op : operations_) {
        if (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            pa_operation_cancel(op);
        pa_operation_unref(op);
    }
    if (stream_) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
}

QString PulseSink::start(const PcmFormat& format, std::optional<std::uint32_t> volume) {
    PulseLocked locked(*conn_);
    format_ = format;
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.rate),
                              static_cast<std::uint8_t>(format.channels)};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tovix");
    stream_ = pa_stream_new_with_proplist(conn_->context(), "Tovix", &spec, nullptr, props);
    pa_proplist_free(props);
    if (!stream_)
        return conn_->failure("cannot make a playback stream");

    const auto bytes = [&](int ms) {
        return static_cast<std::uint32_t>(std::int64_t{format.rate} * ms / 1000 *
                                          format.bytesPerFrame());
    };
    pa_buffer_attr attr;
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = bytes(kBufferMs);
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = bytes(kRequestMs);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const pa_cvolume cv = toStreamVolume(volume.value_or(0xFFFFFFFF), format.channels);

    auto wake = [](pa_stream*, void* self) { static_cast<PulseSink*>(self)->conn_->signal(); };
    pa_stream_set_state_callback(stream_, wake, this);
    pa_stream_set_write_callback(
        stream_,
        [](pa_stream*, size_t, void* self) { static_cast<PulseSink*>(self)->conn_->signal(); },
        this);
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING |
                                       PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, volume ? &cv : nullptr,
                                   nullptr) < 0)
        return conn_->failure("cannot connect a playback stream");
    const bool ready = conn_->waitUntil(
        [this] {
            const pa_stream_state_t st = pa_stream_get_state(stream_);
            return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
        },
        3000);
    if (!ready || pa_stream_get_state(stream_) != PA_STREAM_READY)
        return conn_->failure("the playback stream did not start");
    index_ = pa_stream_get_index(stream_);
    conn_->watchSinkInput(index_, [this] { askVolume(); });
    if (volume) { // ours, before the first sample, whatever the server made of the one asked for
        own_ = cv;
        haveOwn_ = true;
        conn_->complete(
            pa_context_set_sink_input_volume(conn_->context(), index_, &cv, nullptr, nullptr));
    }
    askVolume();
    qCDebug(lcAudio) << "pulseaudio: stream" << pa_stream_get_index(stream_) << "at" << format.rate
                     << "Hz," << format.channels << "channels";
    return {};
}

bool PulseSink::failed() const {
    return !stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY;
}

std::int64_t PulseSink::write(const std::int16_t* data, std::int64_t frames) {
    PulseLocked locked(*conn_);
    const std::int64_t room = roomLocked();
    if (room < 0)
        return -1;
    const std::int64_t n = std::min(frames, room);
    if (n <= 0)
        return 0;
    cancelDrain(); // more frames follow after all (the next track joined)
    // After an unwrite the server's write index is still past written_: these frames go there.
    const std::int64_t back = (serverWritten_ - written_) * format_.bytesPerFrame();
    if (pa_stream_write(stream_, data, static_cast<std::size_t>(n) * format_.bytesPerFrame(),
                        nullptr, -back, PA_SEEK_RELATIVE) < 0) {
        conn_->failure("cannot write to the playback stream");
        return -1;
    }
    written_ += n;
    serverWritten_ = written_;
    drainDone_ = false;
    return n;
}

std::int64_t PulseSink::writableFrames() {
    PulseLocked locked(*conn_);
    return std::max<std::int64_t>(0, roomLocked());
}

std::int64_t PulseSink::roomLocked() {
    if (failed())
        return -1;
    const std::size_t room = pa_stream_writable_size(stream_);
    return room == static_cast<std::size_t>(-1)
               ? -1
               : static_cast<std::int64_t>(room / format_.bytesPerFrame());
}

void PulseSink::wait(int timeoutMs) {
    PulseLocked locked(*conn_);
    const bool drainWasDone = drainDone_;
    if (drainDone_ && !failed()) { // until what the server still holds has played
        const std::int64_t left = (written_ - playedLocked()) * 1000 / format_.rate + 1;
        timeoutMs = static_cast<int>(std::min<std::int64_t>(timeoutMs, left));
    }
    conn_->waitUntil(
        [this, drainWasDone] {
            if (interrupted_ || failed() || drainDone_ != drainWasDone)
                return true;
            if (drainDone_)
                return playedLocked() >= written_;
            return !drainOp_ && roomLocked() >= 1;
        },
        timeoutMs);
    interrupted_ = false;
}

void PulseSink::setPaused(bool paused) {
    PulseLocked locked(*conn_);
    if (failed())
        return;
    played_ = played_ || !paused;
    if (!conn_->complete(pa_stream_cork(stream_, paused ? 1 : 0, nullptr, nullptr)))
        conn_->failure(paused ? "cannot pause the playback stream"
                              : "cannot resume the playback stream");
}

void PulseSink::cancelDrain() {
    if (!drainOp_)
        return;
    pa_operation_cancel(drainOp_);
    pa_operation_unref(drainOp_);
    drainOp_ = nullptr;
}

void PulseSink::flush() {
    PulseLocked locked(*conn_);
    cancelDrain();
    written_ = serverWritten_ = 0;
    lastPlayed_ = 0;
    drainDone_ = false;
    if (failed())
        return;
    if (!conn_->complete(pa_stream_flush(stream_, nullptr, nullptr)))
        conn_->failure("cannot flush the playback stream");
}

void PulseSink::drain() {
    PulseLocked locked(*conn_);
    if (drainOp_ || drainDone_ || failed())
        return;
    drainOp_ = pa_stream_drain(
        stream_,
        [](pa_stream*, int /*success*/, void* self) {
            // Done, or failed: either way nothing more will play (a cancelled drain does
            // not call back).
            auto* sink = static_cast<PulseSink*>(self);
            sink->drainDone_ = true;
            // The server answers once our frames are all in its own buffer: they are heard
            // only after what that buffer holds has played.
            pa_usec_t latency = 0;
            int negative = 0;
            sink->drainDoneUsec_ = static_cast<std::int64_t>(pa_rtclock_now());
            sink->drainTailUsec_ =
                pa_stream_get_latency(sink->stream_, &latency, &negative) == 0 && !negative
                    ? std::min<std::int64_t>(static_cast<std::int64_t>(latency), 500000)
                    : 0;
            sink->conn_->signal();
        },
        this);
}

bool PulseSink::drained() {
    PulseLocked locked(*conn_);
    if (written_ == 0 || failed())
        return true;
    return drainDone_ && playedLocked() >= written_;
}

std::int64_t PulseSink::playedFrames() {
    PulseLocked locked(*conn_);
    return playedLocked();
}

std::int64_t PulseSink::playedLocked() {
    if (drainDone_) { // what the server's buffer held at the drain's end plays out by the clock
        const std::int64_t leftUsec =
            drainTailUsec_ - (static_cast<std::int64_t>(pa_rtclock_now()) - drainDoneUsec_);
        const std::int64_t left = std::max<std::int64_t>(0, leftUsec) * format_.rate / 1000000;
        lastPlayed_ = std::clamp(written_ - left, lastPlayed_, written_);
        return lastPlayed_;
    }
    if (failed())
        return lastPlayed_;
    // libpulse interpolates the clock whenever the stream is not corked, also while the server
    // has not started it yet (prebuffering, or an output still asleep): until the server says
    // it plays, nothing has been heard since the last answer.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (!timing || !timing->playing)
        return lastPlayed_;
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) == 0) {
        const std::int64_t inFlight =
            negative ? 0 : static_cast<std::int64_t>(latency * format_.rate / PA_USEC_PER_SEC);
        lastPlayed_ = std::clamp(serverWritten_ - inFlight, lastPlayed_, written_);
    }
    return lastPlayed_;
}

bool PulseSink::unwrite(std::int64_t frame) {
    PulseLocked locked(*conn_);
    if (failed() || frame < 0 || frame > written_ || frame < playedLocked())
        return false;
    if (frame == serverWritten_)
        return true;
    // The server cannot cut its queue short: the stretch becomes silence (a sink that already
    // took some of it is rewound by the server), and the next write goes back over it.
    const auto bytes = static_cast<std::size_t>((serverWritten_ - frame) * format_.bytesPerFrame());
    const std::vector<std::uint8_t> silence(bytes, 0);
    if (pa_stream_write(stream_, silence.data(), bytes, nullptr, -static_cast<std::int64_t>(bytes),
                        PA_SEEK_RELATIVE) < 0) {
        conn_->failure("cannot take frames back from the playback stream");
        return false;
    }
    written_ = frame;
    return true;
}

bool PulseSink::reusable() {
    PulseLocked locked(*conn_);
    return !failed() && pa_context_get_state(conn_->context()) == PA_CONTEXT_READY;
}

void PulseSink::interrupt() {
    PulseLocked locked(*conn_);
    interrupted_ = true;
    conn_->signal();
}

bool PulseSink::setVolume(std::uint32_t volume) {
    PulseLocked locked(*conn_);
    if (failed())
        return false;
    sendVolume(toStreamVolume(volume, format_.channels));
    return true;
}

void PulseSink::setVolumeListener(std::function<void(std::uint32_t)> listener) {
    PulseLocked locked(*conn_);
    volumeListener_ = std::move(listener);
}

void PulseSink::keepOperation(pa_operation* op) {
    std::erase_if(operations_, [](pa_operation* o) {
        if (pa_operation_get_state(o) == PA_OPERATION_RUNNING)
            return false;
        pa_operation_unref(o);
        return true;
    });
    if (op)
        operations_.push_back(op);
}

void PulseSink::sendVolume(const pa_cvolume& volume) {
    own_ = volume;
    haveOwn_ = true;
    pa_operation* op = pa_context_set_sink_input_volume(
        conn_->context(), index_, &volume,
        [](pa_context*, int /*success*/, void* self) {
            // Once all of ours are through, what the server holds is looked at again: a change
            // made outside meanwhile was not told.
            auto* sink = static_cast<PulseSink*>(self);
            if (--sink->settingVolume_ == 0)
                sink->askVolume();
        },
        this);
    if (!op) {
        conn_->failure("cannot set the stream volume");
        return;
    }
    ++settingVolume_;
    keepOperation(op);
}

void PulseSink::askVolume() {
    keepOperation(pa_context_get_sink_input_info(
        conn_->context(), index_,
        [](pa_context*, const pa_sink_input_info* info, int eol, void* self) {
            if (eol == 0 && info)
                static_cast<PulseSink*>(self)->volumeIs(info->volume);
        },
        this));
}

void PulseSink::volumeIs(const pa_cvolume& volume) {
    if (settingVolume_ > 0 || !pa_cvolume_valid(&volume))
        return;      // ours is on its way; the server is asked again once it is through
    if (!haveOwn_) { // the server's own default: what we hold from now on
        own_ = volume;
        haveOwn_ = true;
        return;
    }
    if (sameVolume(volume, own_))
        return;
    if (!played_) {
        // Nothing was heard yet: the server (a session manager restoring what it stored for
        // music streams) put its volume over ours. Ours goes back before the first sample.
        qCDebug(lcAudio) << "pulseaudio: the server changed the volume of a new stream; set again";
        sendVolume(own_);
        return;
    }
    own_ = volume;
    const std::uint32_t word = toWord(volume);
    qCDebug(lcAudio) << "pulseaudio: the stream volume was changed outside:" << Qt::hex << word;
    if (volumeListener_)
        volumeListener_(word);
}

} // namespace audio
