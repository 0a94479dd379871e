#include "audio/TrackJoiner.h"

#include "audio/AudioLog.h"
#include "audio/SessionHost.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <sys/stat.h>

namespace audio {

namespace {
constexpr auto kOutgoingTimeout = std::chrono::milliseconds(200); // when the server stalls
constexpr int kOutgoingWaitMs = 25;
constexpr int kMaxWaitMs = 1000;
constexpr std::int64_t kMaxPadFrames = 480; // 10 ms at 48 kHz
} // namespace

TrackJoiner::FileStamp TrackJoiner::stampOf(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

TrackJoiner::TrackJoiner(SessionHost& host, std::mutex& sessionLock)
    : host_(host), lock_(sessionLock) {}

std::optional<TrackJoiner::Joined> TrackJoiner::handOverLocked(const QByteArray& path,
                                                               const FileStamp& now) {
    if (stage_ != Stage::Heard || path != joinPath_)
        return std::nullopt;
    if (now != joinStamp_) {
        qCDebug(lcAudio) << "the joined file changed; it is opened afresh";
        return std::nullopt;
    }
    stage_ = Stage::None;
    return Joined{joinLength_, joinFormat_, joinAt_};
}

std::unique_ptr<AudioSource> TrackJoiner::takeHandedOver() {
    feedingMain_ = false;
    nextPath_.clear();
    return std::move(next_);
}

void TrackJoiner::setStage(Stage stage) {
    std::lock_guard lock(lock_);
    stage_ = stage;
}

TrackJoiner::Followed TrackJoiner::follow(const QByteArray& hint, OutputFeed& out) {
    if (hint != failedPath_)
        failedPath_.clear();
    if (next_ && nextPath_ == hint)
        return Followed::Kept; // the same file again
    Stage stage = Stage::None;
    std::int64_t at = 0;
    {
        std::lock_guard lock(lock_);
        stage = stage_;
        at = joinAt_;
    }
    switch (stage) {
    case Stage::None:
    case Stage::Switching: // the first output plays out as usual
        discard(out);
        break;
    case Stage::Same:
        // What was written of the current track stays in the output as it is; only the joined
        // track's frames go, from the join on.
        if (!out.sink || !out.sink->unwrite(at)) {
            qCDebug(lcAudio) << "the hint changed after the join: the track plays on alone";
            return Followed::Rewind;
        }
        qCDebug(lcAudio) << "the hint changed after the join: the joined frames are taken back";
        out.written = at;
        discard(out);
        break;
    case Stage::Heard: // it sounds already: the output falls quiet, the current track stays over
        qCDebug(lcAudio) << "the joined track was not taken: it stops";
        out.silence();
        discard(out);
        finishOutgoing();
        break;
    }
    return Followed::Dropped;
}

bool TrackJoiner::prepare(const QByteArray& hint) {
    if (next_ || feedingMain_ || hint.isEmpty() || hint == failedPath_)
        return false;
    {
        std::lock_guard lock(lock_);
        if (stage_ != Stage::None)
            return false;
    }
    nextStamp_ = stampOf(hint);
    next_ = host_.openNext(hint);
    if (!next_) {
        failedPath_ = hint; // its open() tells why, when the tick gets there
        return true;
    }
    nextPath_ = hint;
    return true;
}

bool TrackJoiner::join(OutputFeed& out) {
    if (!next_)
        return false;
    if (stampOf(nextPath_) != nextStamp_) { // changed since it was opened: open it afresh
        nextStamp_ = stampOf(nextPath_);
        next_ = host_.openNext(nextPath_);
        if (!next_) {
            failedPath_ = nextPath_;
            nextPath_.clear();
            return false;
        }
    }
    const PcmFormat next = next_->format();
    const bool same = next == out.format;
    if (!same) {
        if (!second_.attach(host_.takeSink(next), next))
            return false;
        second_.sourceEnded = false;
        second_.dropChunk();
        // A few milliseconds of silence follow the last frame in the first output before it
        // drains: a sound server that resamples the stream keeps its last samples in its
        // filter otherwise, and the track would end with a click.
        firstEnd_ = out.written;
        padLeft_ = std::min<std::int64_t>(out.format.rate / 100, kMaxPadFrames);
    }
    {
        std::lock_guard lock(lock_);
        stage_ = same ? Stage::Same : Stage::Switching;
        joinAt_ = same ? out.written : 0;
        joinPath_ = nextPath_;
        joinStamp_ = nextStamp_;
        joinLength_ = next_->lengthFrames();
        joinFormat_ = next;
        qCDebug(lcAudio) << (same ? "the next track joins at frame"
                                  : "the next track gets its own output")
                         << joinAt_;
    }
    if (same) {
        feedingMain_ = true;
        out.sourceEnded = false;
        out.draining = false;
        out.dropChunk();
    }
    return true;
}

bool TrackJoiner::joinHeardLocked(AudioSink* sink) const {
    return stage_ == Stage::Same && sink && sink->playedFrames() >= joinAt_;
}

bool TrackJoiner::feedSecond(OutputFeed& out) {
    if (padLeft_ > 0) {
        static const std::array<std::int16_t, 2 * kMaxPadFrames> silence{};
        const std::int64_t n = out.sink->write(silence.data(), padLeft_);
        if (n > 0) {
            padLeft_ -= n;
            out.written += n;
        }
        if (padLeft_ == 0 || n < 0) {
            padLeft_ = 0;
            out.sink->drain(); // the first output plays out what it holds
            out.draining = true;
        }
    }
    OutputFeed& second = second_;
    for (;;) {
        second.refill(*next_);
        if (!second.holding())
            break;
        const std::int64_t written = second.writeChunk();
        if (written < 0) { // its output failed: the first one ends the track as usual
            discard(out);
            return false;
        }
        if (written == 0)
            break;
    }
    // The second output starts once the first has played its last frame, as the sound server
    // counts it: the two tracks never sound at once (a sound server may mix a newly started
    // stream in at once, or at its next period).
    const std::int64_t unheard = firstEnd_ - out.sink->playedFrames();
    if (unheard > 0 && !out.sink->drained()) {
        const std::int64_t ms = unheard * 1000 / std::max(1, out.format.rate) + 1;
        out.sink->wait(static_cast<int>(std::clamp<std::int64_t>(ms, 1, kMaxWaitMs)));
        return false;
    }
    second.resume();
    if (second.sourceEnded && !second.holding()) {
        second.sink->drain(); // all of a short track is in it: play it even below the prebuffer
        second.draining = true;
    }
    // The first output plays whatever the server still holds of it out on its own, and goes
    // back after that.
    outgoing_ = std::move(out.sink);
    outgoingFormat_ = out.format;
    std::swap(out, second_);
    second_.written = 0;
    second_.dropChunk();
    feedingMain_ = true;
    return true;
}

void TrackJoiner::discard(OutputFeed& out) {
    if (feedingMain_) { // the current track's frames were all read before the join
        out.dropChunk();
        out.sourceEnded = true;
        out.draining = false;
    }
    feedingMain_ = false;
    next_.reset();
    nextPath_.clear();
    second_.sink.reset();
    second_.written = 0;
    second_.dropChunk();
    setStage(Stage::None);
}

void TrackJoiner::releaseOutgoing(bool evenIfSounding) {
    if (!outgoing_ || !(evenIfSounding || outgoing_->drained()))
        return;
    outgoing_->setPaused(true);
    outgoing_->flush();
    host_.giveBackSink(std::move(outgoing_), outgoingFormat_);
}

void TrackJoiner::finishOutgoing() {
    // What it still holds is the ended track's last few milliseconds: they are heard.
    const auto deadline = std::chrono::steady_clock::now() + kOutgoingTimeout;
    while (outgoing_ && !outgoing_->drained() && std::chrono::steady_clock::now() < deadline)
        outgoing_->wait(kOutgoingWaitMs);
    releaseOutgoing(true);
}

} // namespace audio
