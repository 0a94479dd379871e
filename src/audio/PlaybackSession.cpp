#include "audio/PlaybackSession.h"

#include "audio/AudioLog.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>

namespace audio {

namespace {

constexpr std::int64_t kChunkFrames = 4096; // read from the source at a time
constexpr int kSinkWaitMs = 200;            // a safety net: the sink wakes us well before
constexpr auto kCommandTimeout = std::chrono::seconds(10);

} // namespace

PlaybackSession::PlaybackSession(std::uint64_t trackId, std::unique_ptr<AudioSource> source,
                                 SinkFactory sinks, const std::atomic<std::int64_t>& volume)
    : trackId_(trackId), length_(source->lengthFrames()), format_(source->format()),
      volume_(volume), makeSink_(std::move(sinks)), source_(std::move(source)) {
    chunk_.resize(static_cast<std::size_t>(kChunkFrames * format_.channels));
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
    if (state_ == State::Stopped)
        return;
    waitDone(lock, post(lock, Command{Command::Stop}));
}

void PlaybackSession::seek(std::int64_t frame) {
    std::unique_lock lock(mutex_);
    waitDone(lock, post(lock, Command{Command::Seek, std::clamp<std::int64_t>(frame, 0, length_)}));
}

PlaybackSession::State PlaybackSession::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::int64_t PlaybackSession::positionFrames() const {
    std::lock_guard lock(mutex_);
    return positionLocked();
}

std::int64_t PlaybackSession::positionLocked() const {
    if (ended_)
        return length_;
    std::int64_t p = base_;
    if (state_ != State::Stopped && counting_ && sink_)
        p += sink_->playedFrames();
    return std::clamp<std::int64_t>(p, 0, length_);
}

bool PlaybackSession::setVolume(std::uint32_t volume) {
    std::lock_guard lock(mutex_);
    return sink_ && sink_->setVolume(volume);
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
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !commands_.empty() || state_ == State::Playing; });
            if (!commands_.empty()) {
                command = commands_.front();
                commands_.pop_front();
                haveCommand = true;
            }
        }
        if (!haveCommand) {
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
    {
        std::lock_guard lock(mutex_);
        sink_ = nullptr;
    }
    sinkOwner_.reset(); // the output goes with the thread that made it
}

bool PlaybackSession::ensureSink() {
    if (sinkOwner_)
        return true;
    const std::int64_t volume = volume_.load();
    sinkOwner_ = makeSink_(format_, volume < 0 ? std::nullopt
                                               : std::optional(static_cast<std::uint32_t>(volume)));
    if (!sinkOwner_)
        return false;
    qCDebug(lcAudio) << "track" << trackId_ << ": output" << sinkOwner_->name();
    sinkPaused_ = true;
    std::lock_guard lock(mutex_);
    sink_ = sinkOwner_.get();
    return true;
}

void PlaybackSession::silence() {
    if (!sinkOwner_)
        return;
    if (!sinkPaused_) {
        sinkOwner_->setPaused(true);
        sinkPaused_ = true;
    }
    sinkOwner_->flush();
}

void PlaybackSession::moveSourceTo(std::int64_t frame) {
    chunkPos_ = chunkLen_ = 0;
    draining_ = false;
    sourceEnded_ = !source_->seek(frame);
}

bool PlaybackSession::execute(const Command& c) {
    switch (c.kind) {
    case Command::Play:
        if (!ensureSink()) {
            endTrack();
            return true;
        }
        if (c.frame == 0) { // back to the start first
            silence();
            moveSourceTo(0);
            std::lock_guard lock(mutex_);
            counting_ = true;
        }
        if (sinkPaused_) {
            sinkOwner_->setPaused(false);
            sinkPaused_ = false;
        }
        return true;
    case Command::Pause:
        if (sinkOwner_ && !sinkPaused_) {
            sinkOwner_->setPaused(true);
            sinkPaused_ = true;
        }
        return true;
    case Command::Stop:
    case Command::Seek: {
        if (sinkOwner_ && !sinkPaused_) { // freeze the position before reading it
            sinkOwner_->setPaused(true);
            sinkPaused_ = true;
        }
        std::int64_t target = c.frame;
        if (c.kind == Command::Stop) {
            std::lock_guard lock(mutex_);
            target = positionLocked();
        }
        silence();
        moveSourceTo(target);
        std::lock_guard lock(mutex_);
        base_ = target;
        state_ = State::Stopped;
        ended_ = false;
        counting_ = true;
        return true;
    }
    case Command::Quit:
        silence();
        return false;
    }
    return true;
}

void PlaybackSession::pump() {
    if (!ensureSink()) {
        endTrack();
        return;
    }
    AudioSink& sink = *sinkOwner_;
    if (sinkPaused_) {
        sink.setPaused(false);
        sinkPaused_ = false;
    }
    if (chunkPos_ == chunkLen_ && !sourceEnded_) {
        const std::int64_t frames = source_->read(chunk_.data(), kChunkFrames);
        chunkPos_ = 0;
        chunkLen_ = static_cast<std::size_t>(frames * format_.channels);
        sourceEnded_ = frames == 0;
    }
    if (chunkPos_ < chunkLen_) {
        const auto channels = static_cast<std::size_t>(format_.channels);
        const std::int64_t written =
            sink.write(chunk_.data() + chunkPos_,
                       static_cast<std::int64_t>((chunkLen_ - chunkPos_) / channels));
        if (written < 0) {
            qCDebug(lcAudio) << "track" << trackId_ << ": the output failed; the track ends";
            endTrack();
            return;
        }
        chunkPos_ += static_cast<std::size_t>(written) * channels;
        if (written == 0)
            sink.wait(kSinkWaitMs);
        return;
    }
    // Everything is written: let the output play it out, then the track has ended.
    if (!draining_) {
        sink.drain();
        draining_ = true;
    }
    if (sink.drained())
        endTrack();
    else
        sink.wait(kSinkWaitMs);
}

void PlaybackSession::endTrack() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing || !commands_.empty())
            return; // a command came first; it decides
        state_ = State::Stopped;
        ended_ = true;
        base_ = length_;
    }
    if (sinkOwner_ && !sinkPaused_) {
        sinkOwner_->setPaused(true);
        sinkPaused_ = true;
    }
}

} // namespace audio
