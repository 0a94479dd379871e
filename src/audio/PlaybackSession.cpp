#include "audio/PlaybackSession.h"

#include "audio/AudioLog.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sys/stat.h>

namespace audio {

namespace {

constexpr std::int64_t kChunkFrames = 8192; // read from the source at a time
constexpr int kMaxChannels = 2;             // PcmFormat carries 1 or 2
constexpr int kSinkWaitMs = 1000;           // a safety net: the sink wakes us well before
// How long before the first output has played out a second one (another format) is started:
// about what a sound server takes to start a stream that holds its frames already (PulseAudio
// mixes a stream in at its next period, up to ~25 ms later; so the second track starts at
// most that much early or late, where waiting for the first to play out left ~40 ms of silence).
constexpr int kSwitchLeadMs = 25;
constexpr auto kOutgoingTimeout = std::chrono::milliseconds(200); // when the server stalls
constexpr auto kCommandTimeout = std::chrono::seconds(10);

} // namespace

PlaybackSession::PlaybackSession(std::uint64_t trackId, std::unique_ptr<AudioSource> source,
                                 SessionHost& host)
    : host_(host), source_(std::move(source)), trackId_(trackId), length_(source_->lengthFrames()),
      format_(source_->format()) {
    chunk_.resize(static_cast<std::size_t>(kChunkFrames * kMaxChannels));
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

PlaybackSession::FileStamp PlaybackSession::stampOf(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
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
    if (state_ == State::Stopped && !handedOver_ && join_ != Join::Heard)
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
    const FileStamp now = stampOf(path);
    std::lock_guard lock(mutex_);
    if (join_ != Join::Heard || path != joinPath_)
        return false;
    if (now != joinStamp_) {
        qCDebug(lcAudio) << "track" << trackId_ << ": the joined file changed; it is opened afresh";
        return false;
    }
    qCDebug(lcAudio) << "track" << trackId << ": handed over, already playing";
    trackId_ = trackId;
    length_ = joinLength_;
    format_ = joinFormat_;
    base_ = -joinAt_; // its first frame was the output's frame joinAt_
    ended_ = false;
    counting_ = true;
    state_ = State::Stopped;
    handedOver_ = true;
    adoptPending_ = true;
    join_ = Join::None;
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
    return state_ == State::Playing || join_ == Join::Heard || handedOver_;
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
        bool flowing = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] {
                return !commands_.empty() || flowingLocked() || hintSeq_ != seenHintSeq_;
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
    return feedingNext_ ? *next_ : *source_;
}

bool PlaybackSession::ensureSink() {
    // While the joined track fills its own second output, the first one plays the reported
    // track's last frames.
    const PcmFormat want = secondSink_ ? source_->format() : feeding().format();
    if (sinkOwner_ && sinkFormat_ == want)
        return true;
    if (sinkOwner_) { // made for another track's format: it goes back, a fitting one comes
        {
            std::lock_guard lock(mutex_);
            sink_ = nullptr;
        }
        silence();
        host_.giveBackSink(std::move(sinkOwner_), sinkFormat_);
    }
    sinkOwner_ = host_.takeSink(want);
    if (!sinkOwner_)
        return false;
    {
        std::lock_guard lock(mutex_);
        qCDebug(lcAudio) << "track" << trackId_ << ": output" << sinkOwner_->name();
    }
    sinkFormat_ = want;
    sinkWritten_ = 0;
    sinkPaused_ = true;
    std::lock_guard lock(mutex_);
    sink_ = sinkOwner_.get();
    return true;
}

void PlaybackSession::silence() {
    if (!sinkOwner_)
        return;
    pauseSink();
    sinkOwner_->flush();
    sinkWritten_ = 0;
}

void PlaybackSession::pauseSink() {
    if (sinkOwner_ && !sinkPaused_) {
        sinkOwner_->setPaused(true);
        sinkPaused_ = true;
    }
}

void PlaybackSession::resumeSink() {
    if (sinkOwner_ && sinkPaused_) {
        sinkOwner_->setPaused(false);
        sinkPaused_ = false;
    }
}

void PlaybackSession::moveSourceTo(std::int64_t frame) {
    chunkPos_ = chunkLen_ = 0;
    draining_ = false;
    sourceEnded_ = !source_->seek(frame);
}

void PlaybackSession::applyAdoption() {
    {
        std::lock_guard lock(mutex_);
        if (!adoptPending_)
            return;
        adoptPending_ = false;
    }
    source_ = std::move(next_);
    nextPath_.clear();
    feedingNext_ = false;
}

void PlaybackSession::discardNext() {
    if (feedingNext_) { // the reported track's frames were all read before the join
        chunkPos_ = chunkLen_ = 0;
        sourceEnded_ = true;
        draining_ = false;
    }
    feedingNext_ = false;
    next_.reset();
    nextPath_.clear();
    secondSink_.reset();
    secondWritten_ = 0;
    std::lock_guard lock(mutex_);
    join_ = Join::None;
}

void PlaybackSession::unjoin() {
    pauseSink(); // freeze the position before reading it
    std::int64_t heard = 0;
    {
        std::lock_guard lock(mutex_);
        heard = positionLocked();
    }
    silence();
    discardNext();
    moveSourceTo(heard);
    std::lock_guard lock(mutex_);
    base_ = heard;
    counting_ = true;
}

void PlaybackSession::followHint() {
    QByteArray hint;
    Join join = Join::None;
    {
        std::lock_guard lock(mutex_);
        if (hintSeq_ == seenHintSeq_)
            return;
        seenHintSeq_ = hintSeq_;
        hint = hint_;
        join = join_;
    }
    if (hint != failedPath_)
        failedPath_.clear();
    if (next_ && nextPath_ == hint)
        return; // the same file again
    switch (join) {
    case Join::None:
    case Join::Switching: // the first output plays out as usual
        discardNext();
        break;
    case Join::Same:
        qCDebug(lcAudio) << "the hint changed after the join: the track plays on alone";
        unjoin();
        break;
    case Join::Heard: // it sounds already: the output falls quiet, the reported track stays over
        qCDebug(lcAudio) << "the joined track was not taken: it stops";
        silence();
        discardNext();
        finishOutgoing();
        break;
    }
}

bool PlaybackSession::prepareNext() {
    if (next_ || feedingNext_)
        return false;
    QByteArray hint;
    {
        std::lock_guard lock(mutex_);
        if (join_ != Join::None)
            return false;
        hint = hint_;
    }
    if (hint.isEmpty() || hint == failedPath_)
        return false;
    nextStamp_ = stampOf(hint);
    next_ = host_.openNext(hint);
    if (!next_) {
        failedPath_ = hint; // its open() tells why, when the tick gets there
        return true;
    }
    nextPath_ = hint;
    return true;
}

bool PlaybackSession::joinNext() {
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
    const bool same = next == sinkFormat_;
    if (!same) {
        secondSink_ = host_.takeSink(next);
        if (!secondSink_)
            return false;
        secondWritten_ = 0;
        sinkOwner_->drain(); // the first output plays out what it holds
    }
    {
        std::lock_guard lock(mutex_);
        join_ = same ? Join::Same : Join::Switching;
        joinAt_ = same ? sinkWritten_ : 0;
        joinPath_ = nextPath_;
        joinStamp_ = nextStamp_;
        joinLength_ = next_->lengthFrames();
        joinFormat_ = next;
        qCDebug(lcAudio) << "track" << trackId_
                         << (same ? ": the next track joins at frame"
                                  : ": the next track gets its own output")
                         << joinAt_;
    }
    feedingNext_ = true;
    sourceEnded_ = false;
    draining_ = false;
    chunkPos_ = chunkLen_ = 0;
    return true;
}

void PlaybackSession::checkJoinHeard() {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        if (join_ != Join::Same || !sink_ || sink_->playedFrames() < joinAt_)
            return;
        id = joinHeardLocked();
    }
    host_.trackEnded(id);
}

std::uint64_t PlaybackSession::joinHeardLocked() {
    join_ = Join::Heard;
    state_ = State::Stopped;
    ended_ = true;
    base_ = length_;
    return trackId_;
}

void PlaybackSession::feedSecondSink() {
    AudioSink& second = *secondSink_;
    for (;;) {
        if (chunkPos_ == chunkLen_ && !sourceEnded_) {
            const std::int64_t frames = next_->read(chunk_.data(), kChunkFrames);
            chunkPos_ = 0;
            chunkChannels_ = next_->format().channels;
            chunkLen_ = static_cast<std::size_t>(frames * chunkChannels_);
            sourceEnded_ = frames == 0;
        }
        if (chunkPos_ >= chunkLen_)
            break;
        const auto channels = static_cast<std::size_t>(chunkChannels_);
        const std::int64_t written =
            second.write(chunk_.data() + chunkPos_,
                         static_cast<std::int64_t>((chunkLen_ - chunkPos_) / channels));
        if (written < 0) { // its output failed: the first one ends the track as usual
            discardNext();
            return;
        }
        chunkPos_ += static_cast<std::size_t>(written) * channels;
        secondWritten_ += written;
        if (written == 0)
            break;
    }
    // The second output starts a little before the first has played out: its first frame is
    // heard after the time the sound server takes to start a stream, just as the first one's
    // last frame is.
    if (framesToHear() > switchLeadFrames() && !sinkOwner_->drained()) {
        sinkOwner_->wait(waitMs());
        return;
    }
    second.setPaused(false);
    if (sourceEnded_ && chunkPos_ >= chunkLen_)
        second.drain(); // all of a short track is in it: play it even below the prebuffer
    // The first output plays its last frames out on its own, and goes back after that.
    outgoing_ = std::move(sinkOwner_);
    outgoingFormat_ = sinkFormat_;
    sinkOwner_ = std::move(secondSink_);
    sinkWritten_ = secondWritten_;
    sinkPaused_ = false;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        sinkFormat_ = joinFormat_;
        sink_ = sinkOwner_.get();
        id = joinHeardLocked();
    }
    host_.trackEnded(id);
}

void PlaybackSession::releaseOutgoing(bool evenIfSounding) {
    if (!outgoing_ || !(evenIfSounding || outgoing_->drained()))
        return;
    outgoing_->setPaused(true);
    outgoing_->flush();
    host_.giveBackSink(std::move(outgoing_), outgoingFormat_);
}

void PlaybackSession::finishOutgoing() {
    // What it still holds is the ended track's last few milliseconds: they are heard.
    const auto deadline = std::chrono::steady_clock::now() + kOutgoingTimeout;
    while (outgoing_ && !outgoing_->drained() && std::chrono::steady_clock::now() < deadline)
        outgoing_->wait(kSwitchLeadMs);
    releaseOutgoing(true);
}

std::int64_t PlaybackSession::framesToHear() {
    return std::max<std::int64_t>(0, sinkWritten_ - sinkOwner_->playedFrames());
}

std::int64_t PlaybackSession::switchLeadFrames() const {
    return std::int64_t{sinkFormat_.rate} * kSwitchLeadMs / 1000;
}

int PlaybackSession::waitMs() {
    std::lock_guard lock(mutex_);
    // Just past `frames` of the output, within the safety net.
    const auto after = [this](std::int64_t frames) {
        return static_cast<int>(std::clamp<std::int64_t>(
            frames * 1000 / std::max(1, sinkFormat_.rate) + 1, 1, kSinkWaitMs));
    };
    if (join_ == Join::Switching && sinkOwner_)
        return after(framesToHear() - switchLeadFrames()); // when the second output is due
    if (join_ != Join::Same || !sink_)
        return kSinkWaitMs;
    // When the join is heard, to report the end of the track on time.
    return after(joinAt_ - sink_->playedFrames());
}

bool PlaybackSession::execute(const Command& c) {
    applyAdoption();
    switch (c.kind) {
    case Command::Play:
        if (c.frame == 0 && (feedingNext_ || next_)) { // a joined track that sounds goes first
            silence();
            discardNext();
        }
        if (c.frame == 0)
            releaseOutgoing(true);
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
        resumeSink();
        return true;
    case Command::Pause:
        pauseSink();
        return true;
    case Command::Stop:
    case Command::Seek: {
        pauseSink(); // freeze the position before reading it
        std::int64_t target = c.frame;
        if (c.kind == Command::Stop) {
            std::lock_guard lock(mutex_);
            target = positionLocked();
        }
        discardNext(); // prepared again from the hint once it plays
        silence();
        releaseOutgoing(true);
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
        discardNext();
        silence();
        finishOutgoing();
        if (sinkOwner_) {
            {
                std::lock_guard lock(mutex_);
                sink_ = nullptr;
            }
            host_.giveBackSink(std::move(sinkOwner_), sinkFormat_);
        }
        return false;
    }
    return true;
}

void PlaybackSession::pump() {
    releaseOutgoing(false);
    if (!ensureSink()) {
        endTrack();
        return;
    }
    resumeSink();
    Join join = Join::None;
    {
        std::lock_guard lock(mutex_);
        join = join_;
    }
    if (join == Join::Same)
        checkJoinHeard();
    if (join == Join::Switching) {
        feedSecondSink();
        return;
    }
    AudioSink& sink = *sinkOwner_;
    if (chunkPos_ == chunkLen_ && !sourceEnded_) {
        AudioSource& source = feeding();
        const std::int64_t frames = source.read(chunk_.data(), kChunkFrames);
        if (!feedingNext_) { // the reported track's length may be an estimate, refined by reading
            const std::int64_t length = source.lengthFrames();
            std::lock_guard lock(mutex_);
            length_ = length;
        }
        chunkPos_ = 0;
        chunkChannels_ = source.format().channels;
        chunkLen_ = static_cast<std::size_t>(frames * chunkChannels_);
        sourceEnded_ = frames == 0;
    }
    // All of the reported track is written: the hinted one follows in the same output (opened
    // now if the track ended before its output was ever full).
    if (chunkPos_ == chunkLen_ && sourceEnded_ && !feedingNext_) {
        prepareNext();
        if (joinNext())
            return;
    }
    if (chunkPos_ < chunkLen_) {
        const auto channels = static_cast<std::size_t>(chunkChannels_);
        const std::int64_t written =
            sink.write(chunk_.data() + chunkPos_,
                       static_cast<std::int64_t>((chunkLen_ - chunkPos_) / channels));
        if (written < 0) {
            qCDebug(lcAudio) << "the output failed; the track ends";
            endTrack();
            return;
        }
        chunkPos_ += static_cast<std::size_t>(written) * channels;
        sinkWritten_ += written;
        // The output is full, so the track sounds and has its buffer to play on: the time until
        // it has room again goes to opening the hinted file (a MIDI file may first load the
        // synthesizer), never the time before the track's first frames are written.
        if (written == 0 && !prepareNext())
            sink.wait(waitMs());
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
        sink.wait(waitMs());
}

void PlaybackSession::endTrack() {
    std::uint64_t id = 0;
    bool report = false;
    bool joinedRanOut = false;
    {
        std::lock_guard lock(mutex_);
        if (join_ == Join::Heard) { // the joined track played out, never handed over
            joinedRanOut = true;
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
        discardNext();
    pauseSink();
    if (report)
        host_.trackEnded(id);
}

} // namespace audio
