#include "audio/PlaybackSession.h"

#include "audio/AudioLog.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace audio {

namespace {

constexpr int kSinkWaitMs = 1000; // a safety net: the sink wakes us well before
constexpr auto kCommandTimeout = std::chrono::seconds(10);

} // namespace

PlaybackSession::PlaybackSession(std::uint64_t trackId, std::unique_ptr<AudioSource> source,
                                 SessionHost& host)
    : host_(host), source_(std::move(source)), joiner_(host, mutex_), trackId_(trackId),
      length_(source_->lengthFrames()), format_(source_->format()) {
    counting_ = true;
}

PlaybackSession::~PlaybackSession() {
    {
        std::unique_lock lock(mutex_);
        if (!thread_.joinable())
            return; // never played nor sought: no thread was needed
        post(lock, Command{Command::Quit});
    }
    thread_.join();
}

// ---- GUI side ----------------------------------------------------------------------------

std::uint64_t PlaybackSession::post(std::unique_lock<std::mutex>& /*lock*/, Command command) {
    // The thread starts with the first command, so that opening a track only to ask its
    // length (as the total duration does for every row) costs no thread.
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    command.seq = ++lastSeq_;
    commands_.push_back(command);
    wake_.notify_one();
    if (sink_)
        sink_->interrupt();
    return command.seq;
}

void PlaybackSession::waitDone(std::unique_lock<std::mutex>& lock, std::uint64_t seq) {
    if (!done_.wait_for(lock, kCommandTimeout, [&] { return doneSeq_ >= seq; }))
        qCWarning(lcAudio) << "track" << trackId_ << ": the playback thread does not answer";
}

void PlaybackSession::play() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Playing)
        return;
    if (handedOver_) { // its sound runs already: from now on it counts
        handedOver_ = false;
        state_ = State::Playing;
        return;
    }
    // From the end (played out, or sought there) it starts again; a pause resumes where it is.
    const bool rewind = state_ == State::Stopped && positionLocked() >= length_;
    state_ = State::Playing;
    if (rewind) {
        ended_ = false;
        base_ = 0;
        counting_ = false; // until the thread has flushed the sink
    }
    post(lock, Command{Command::Play, rewind ? 0 : -1});
}

void PlaybackSession::pause() {
    std::unique_lock lock(mutex_);
    if (state_ != State::Playing)
        return;
    state_ = State::Paused;
    waitDone(lock, post(lock, Command{Command::Pause}));
}

void PlaybackSession::stop() {
    std::unique_lock lock(mutex_);
    if (state_ == State::Stopped && !handedOver_ &&
        joiner_.stageLocked() != TrackJoiner::Stage::Heard)
        return;
    waitDone(lock, post(lock, Command{Command::Stop}));
}

void PlaybackSession::seek(std::int64_t frame) {
    std::unique_lock lock(mutex_);
    waitDone(lock, post(lock, Command{Command::Seek, std::clamp<std::int64_t>(frame, 0, length_)}));
}

void PlaybackSession::setHint(const QByteArray& path) {
    std::lock_guard lock(mutex_);
    if (path == hint_)
        return;
    hint_ = path;
    ++hintSeq_;
    if (thread_.joinable()) {
        wake_.notify_one();
        if (sink_)
            sink_->interrupt();
    }
}

bool PlaybackSession::adopt(const QByteArray& path, std::uint64_t trackId) {
    const TrackJoiner::FileStamp now = TrackJoiner::stampOf(path);
    std::lock_guard lock(mutex_);
    const std::optional<TrackJoiner::Joined> joined = joiner_.handOverLocked(path, now);
    if (!joined)
        return false;
    qCDebug(lcAudio) << "track" << trackId << ": handed over, already playing";
    trackId_ = trackId;
    length_ = joined->length;
    format_ = joined->format;
    base_ = -joined->at; // its first frame was the output's frame `at`
    ended_ = false;
    counting_ = true;
    state_ = State::Stopped;
    handedOver_ = true;
    adoptPending_ = true;
    hint_.clear(); // the hint belonged to the track that ended
    ++hintSeq_;
    wake_.notify_one();
    return true;
}

PlaybackSession::State PlaybackSession::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::int64_t PlaybackSession::lengthFrames() const {
    std::lock_guard lock(mutex_);
    return length_;
}

std::int64_t PlaybackSession::positionFrames() const {
    std::lock_guard lock(mutex_);
    return positionLocked();
}

PcmFormat PlaybackSession::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

std::uint64_t PlaybackSession::trackId() const {
    std::lock_guard lock(mutex_);
    return trackId_;
}

std::int64_t PlaybackSession::positionLocked() const {
    if (ended_)
        return length_;
    std::int64_t p = base_;
    if (state_ != State::Stopped && counting_ && sink_)
        p += sink_->playedFrames();
    return std::clamp<std::int64_t>(p, 0, length_);
}

bool PlaybackSession::flowingLocked() const {
    return state_ == State::Playing || joiner_.stageLocked() == TrackJoiner::Stage::Heard ||
           handedOver_;
}

bool PlaybackSession::setVolume(std::uint32_t volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
    return !sink_ || sink_->setVolume(volume);
}

const char* PlaybackSession::sinkName() const {
    std::lock_guard lock(mutex_);
    return sink_ ? sink_->name() : "";
}

// ---- Playback thread ---------------------------------------------------------------------

void PlaybackSession::run() {
    pthread_setname_np(pthread_self(), "tovix-play");
    for (;;) {
        Command command{Command::Play};
        bool haveCommand = false;
        bool flowing = false;
        {
            std::unique_lock lock(mutex_);
            // A hint that changes while paused waits until the track plays again: the window
            // takes the hint back on pause and gives it again on resume, and the join written
            // near the end must come through that untouched.
            wake_.wait(lock, [this] {
                return !commands_.empty() || flowingLocked() || adoptPending_ ||
                       (hintSeq_ != seenHintSeq_ && state_ != State::Paused);
            });
            if (!commands_.empty()) {
                command = commands_.front();
                commands_.pop_front();
                haveCommand = true;
            }
            flowing = flowingLocked();
        }
        if (!haveCommand) {
            applyAdoption();
            followHint();
            if (flowing)
                pump();
            continue;
        }
        const bool more = execute(command);
        {
            std::lock_guard lock(mutex_);
            doneSeq_ = command.seq;
        }
        done_.notify_all();
        if (!more)
            break;
    }
}

AudioSource& PlaybackSession::feeding() {
    AudioSource* next = joiner_.feedingMain();
    return next ? *next : *source_;
}

void PlaybackSession::useSinkLocked(AudioSink* sink) {
    // The output was made with the volume of its time: one set since (while it was being made,
    // or while it waited as the second output) must not be lost.
    sink_ = sink;
    if (sink_ && volume_)
        sink_->setVolume(*volume_);
}

bool PlaybackSession::ensureSink() {
    const PcmFormat want = feeding().format();
    if (out_.sink && out_.format == want)
        return true;
    releaseSink(); // made for another track's format: it goes back, a fitting one comes
    if (!out_.attach(host_.takeSink(want), want))
        return false;
    std::lock_guard lock(mutex_);
    qCDebug(lcAudio) << "track" << trackId_ << ": output" << out_.sink->name();
    useSinkLocked(out_.sink.get());
    return true;
}

void PlaybackSession::releaseSink() {
    if (!out_.sink)
        return;
    out_.silence();
    {
        std::lock_guard lock(mutex_);
        sink_ = nullptr;
    }
    host_.giveBackSink(std::move(out_.sink), out_.format);
}

void PlaybackSession::moveSourceTo(std::int64_t frame) {
    out_.dropChunk();
    out_.draining = false;
    out_.sourceEnded = !source_->seek(frame);
}

void PlaybackSession::applyAdoption() {
    {
        std::lock_guard lock(mutex_);
        if (!adoptPending_)
            return;
        adoptPending_ = false;
    }
    source_ = joiner_.takeHandedOver();
}

void PlaybackSession::rewindToHeard() {
    out_.pause(); // freeze the position before reading it
    std::int64_t heard = 0;
    {
        std::lock_guard lock(mutex_);
        heard = positionLocked();
    }
    out_.silence();
    joiner_.discard(out_);
    moveSourceTo(heard);
    std::lock_guard lock(mutex_);
    base_ = heard;
    counting_ = true;
}

void PlaybackSession::followHint() {
    QByteArray hint;
    {
        std::lock_guard lock(mutex_);
        if (hintSeq_ == seenHintSeq_ || state_ == State::Paused)
            return;
        seenHintSeq_ = hintSeq_;
        hint = hint_;
    }
    if (joiner_.follow(hint, out_) == TrackJoiner::Followed::Rewind)
        rewindToHeard();
}

std::uint64_t PlaybackSession::joinHeardLocked() {
    joiner_.markHeardLocked();
    state_ = State::Stopped;
    ended_ = true;
    base_ = length_;
    return trackId_;
}

int PlaybackSession::waitMs() {
    std::lock_guard lock(mutex_);
    if (joiner_.stageLocked() != TrackJoiner::Stage::Same || !sink_)
        return kSinkWaitMs;
    // Just past the join, to report the end of the track on time.
    const std::int64_t frames = joiner_.joinAtLocked() - sink_->playedFrames();
    return static_cast<int>(std::clamp<std::int64_t>(
        frames * 1000 / std::max(1, out_.format.rate) + 1, 1, kSinkWaitMs));
}

bool PlaybackSession::execute(const Command& c) {
    applyAdoption();
    switch (c.kind) {
    case Command::Play:
        if (c.frame == 0) { // back to the start: a joined track that sounds goes first
            if (joiner_.prepared())
                out_.silence();
            joiner_.discard(out_);
            joiner_.releaseOutgoing(true);
        }
        if (!ensureSink()) {
            endTrack();
            return true;
        }
        if (c.frame == 0) {
            out_.silence();
            moveSourceTo(0);
            std::lock_guard lock(mutex_);
            counting_ = true;
        }
        out_.resume();
        return true;
    case Command::Pause:
        out_.pause();
        return true;
    case Command::Stop:
    case Command::Seek: {
        out_.pause(); // freeze the position before reading it
        std::int64_t target = c.frame;
        if (c.kind == Command::Stop) {
            std::lock_guard lock(mutex_);
            target = positionLocked();
        }
        joiner_.discard(out_); // prepared again from the hint once it plays
        if (c.kind == Command::Stop)
            releaseSink(); // until it plays again
        else
            out_.silence(); // played on at once, as a rule
        joiner_.releaseOutgoing(true);
        moveSourceTo(target);
        std::lock_guard lock(mutex_);
        base_ = target;
        state_ = State::Stopped;
        ended_ = false;
        counting_ = true;
        handedOver_ = false;
        return true;
    }
    case Command::Quit:
        joiner_.discard(out_);
        out_.silence();
        joiner_.finishOutgoing();
        releaseSink();
        return false;
    }
    return true;
}

void PlaybackSession::pump() {
    joiner_.releaseOutgoing(false);
    if (!ensureSink()) {
        endTrack();
        return;
    }
    out_.resume();
    std::uint64_t heardId = 0;
    bool switching = false;
    {
        std::lock_guard lock(mutex_);
        if (joiner_.joinHeardLocked(sink_))
            heardId = joinHeardLocked();
        switching = joiner_.stageLocked() == TrackJoiner::Stage::Switching;
    }
    if (heardId)
        host_.trackEnded(heardId);
    if (switching) {
        if (!joiner_.feedSecond(out_))
            return;
        {
            std::lock_guard lock(mutex_);
            useSinkLocked(out_.sink.get());
            heardId = joinHeardLocked();
        }
        host_.trackEnded(heardId);
        return;
    }
    AudioSource& source = feeding();
    const bool reported = &source == source_.get();
    source.setFollowed(reported && joiner_.prepared());
    out_.refill(source);
    if (reported) { // the reported track's length may be an estimate, refined by reading
        const std::int64_t length = source.lengthFrames();
        std::lock_guard lock(mutex_);
        length_ = length;
    }
    // All of the reported track is written: the hinted one follows (opened now if the track
    // ended before its output was ever full); without one, what rings on after the track's
    // end is played out.
    if (!out_.holding() && out_.sourceEnded && reported) {
        QByteArray hint;
        {
            std::lock_guard lock(mutex_);
            hint = hint_;
        }
        joiner_.prepare(hint);
        if (joiner_.join(out_))
            return;
        if (!joiner_.prepared())
            out_.refillTail(source);
    }
    writeOrWait();
}

void PlaybackSession::writeOrWait() {
    AudioSink& sink = *out_.sink;
    if (out_.holding()) {
        const std::int64_t written = out_.writeChunk();
        if (written < 0) {
            qCDebug(lcAudio) << "the output failed; the track ends";
            endTrack();
            return;
        }
        if (written > 0) {
            out_.draining = false;
            return;
        }
        // The output is full, so the track sounds and has its buffer to play on: the time until
        // it has room again goes to opening the hinted file (a MIDI file may first load the
        // synthesizer), never the time before the track's first frames are written.
        QByteArray hint;
        {
            std::lock_guard lock(mutex_);
            hint = hint_;
        }
        if (!joiner_.prepare(hint))
            sink.wait(waitMs());
        return;
    }
    // Everything is written: let the output play it out, then the track has ended.
    if (!out_.draining) {
        sink.drain();
        out_.draining = true;
    }
    if (out_.playedOut())
        endTrack();
    else
        sink.wait(waitMs());
}

void PlaybackSession::endTrack() {
    std::uint64_t id = 0;
    bool report = false;
    bool joinedRanOut = false;
    {
        std::lock_guard lock(mutex_);
        if (joiner_.stageLocked() == TrackJoiner::Stage::Heard) {
            joinedRanOut = true;  // the joined track played out, never handed over
        } else if (handedOver_) { // handed over, and over before play(): it stays at its end
            handedOver_ = false;
            ended_ = true;
            base_ = length_;
            report = true;
            id = trackId_;
        } else {
            if (state_ != State::Playing || !commands_.empty())
                return; // a command came first; it decides
            state_ = State::Stopped;
            ended_ = true;
            base_ = length_;
            report = true;
            id = trackId_;
        }
    }
    if (joinedRanOut)
        joiner_.discard(out_);
    releaseSink(); // nothing sounds: the output waits as the host's spare
    if (report)
        host_.trackEnded(id);
}

} // namespace audio
