#include "audio/ReconnectingSink.h"

#include "audio/AudioLog.h"
#include "audio/NullSink.h"

#include <algorithm>
#include <pthread.h>

namespace audio {

ReconnectingSink::ReconnectingSink(Connect connect, Events events)
    : connect_(std::move(connect)), events_(std::move(events)) {}

// quit_ and a null current_ set under the lock keep the reconnect loop from interrupting an output
// about to die, and the notify wakes it from either wait so join() returns.
ReconnectingSink::~ReconnectingSink() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        current_ = nullptr;
    }
    retry_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

QString ReconnectingSink::start(const PcmFormat& format, std::optional<std::uint32_t> volume) {
    format_ = format;
    // -1 marks no word, so one atomic holds every 32-bit word and its absence.
    volume_ = volume ? std::int64_t{*volume} : -1;
    // At least one frame, so the modulo in keep() and pushBacklog() never divides by zero; at
    // 44100 Hz, 3000 ms keeps 132300 frames.
    keptFrames_ = std::max<std::int64_t>(1, std::int64_t{format.rate} * kKeptMs / 1000);
    kept_.assign(static_cast<std::size_t>(keptFrames_ * format.channels), 0);
    if (auto server = connect_(format, volume)) {
        install(std::move(server), true);
        report(Event::Back); // the server may have come back while nothing played
        return {};
    }
    qCDebug(lcAudio) << "no sound server answers: playing on the clock until one does";
    fallBack();
    return {};
}

void ReconnectingSink::report(Event event, std::uint32_t volume) {
    if (events_)
        events_(event, volume);
}

std::int64_t ReconnectingSink::heardLocked(Clock::time_point now) {
    if (!current_)
        return lastHeard_;
    if (!standIn_ && !current_->reusable()) {
        // The server went away and its count stopped where it was last read: the track goes
        // on at its rate from there, unheard, until the stand-in takes over.
        if (paused_)
            return lastHeard_;
        // Extrapolates from the last reading: 250 ms at 48000 Hz adds 12000 frames; the 128-bit
        // product keeps nanoseconds times rate from overflowing over long gaps.
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastHeardAt_);
        const auto more = static_cast<std::int64_t>(static_cast<__int128>(ns.count()) *
                                                    format_.rate / 1000000000);
        return std::clamp(lastHeard_ + more, lastHeard_, std::max(lastHeard_, written_));
    }
    // The output's count, shifted by offset_ into ours, is clamped so it never goes back or passes
    // what was written; taking max(lastHeard_, written_) keeps std::clamp's low bound at or below
    // its high one.
    lastHeard_ =
        std::clamp(offset_ + current_->playedFrames(), lastHeard_, std::max(lastHeard_, written_));
    lastHeardAt_ = now;
    return lastHeard_;
}

void ReconnectingSink::install(std::unique_ptr<AudioSink> output, bool server) {
    std::unique_ptr<AudioSink> old;
    std::int64_t from = 0;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // What the old output has not played goes to the new one; what is no longer kept
        // counts as heard.
        from = std::max(heardLocked(now), written_ - keptFrames_);
        // With written_ 500000, 300000 heard and a 132300-frame ring, from is 367700: frames
        // 300000 to 367700 count as heard, and the new output's frame 0 is our 367700.
        offset_ = from;
        lastHeard_ = from;
        lastHeardAt_ = now;
        old = std::move(output_);
        output_ = std::move(output);
        current_ = output_.get();
        standIn_ = !server;
        name_ = server ? output_->name() : "null";
    }
    // The old output is released after mutex_ is dropped, so its shutdown does not hold up
    // playedFrames() or setVolume() callers.
    old.reset();
    // The new output has none of the kept frames yet; pushBacklog() starts here.
    handedTo_ = from;
    if (server) {
        // Runs on the server's client thread: the word is stored for later streams before the
        // owner hears of it.
        output_->setVolumeListener([this](std::uint32_t word) {
            volume_ = word;
            report(Event::Volume, word);
        });
        if (const std::int64_t v = volume_.load(); v >= 0)
            output_->setVolume(static_cast<std::uint32_t>(v)); // it may have moved meanwhile
    }
    // A drain asked of the old output is owed to the new one, once its backlog is in.
    drainOwed_ = draining_;
    pushBacklog();
    bool paused = true;
    {
        std::lock_guard lock(mutex_);
        paused = paused_;
    }
    // New outputs come paused, so they are resumed only while playback runs.
    if (!paused)
        output_->setPaused(false);
}

void ReconnectingSink::fallBack() {
    auto standIn = std::make_unique<NullSink>(kStandInMs);
    standIn->start(format_, std::nullopt);
    install(std::move(standIn), false);
    report(Event::Lost);
    std::lock_guard lock(mutex_);
    // The thread starts at the first fall-back; later ones only wake it.
    if (!thread_.joinable()) {
        thread_ = std::thread([this] {
            pthread_setname_np(pthread_self(), "tovix-reconnect");
            reconnectLoop();
        });
    }
    retry_.notify_all();
}

void ReconnectingSink::takeOver() {
    std::unique_ptr<AudioSink> ready;
    {
        std::lock_guard lock(mutex_);
        ready = std::move(ready_);
    }
    if (ready) {
        qCDebug(lcAudio) << "the sound server answers again: the track sounds on";
        install(std::move(ready), true);
        report(Event::Back);
        return;
    }
    bool standIn = false;
    {
        std::lock_guard lock(mutex_);
        standIn = standIn_;
        heardLocked(Clock::now()); // a fresh reading to go on from, should the server go
    }
    if (!standIn && !output_->reusable()) {
        qCDebug(lcAudio) << "the sound server went away: the track plays on the clock";
        fallBack();
    }
}

bool ReconnectingSink::pushBacklog() {
    const auto channels = static_cast<std::int64_t>(format_.channels);
    for (;;) {
        std::int64_t written = 0;
        {
            std::lock_guard lock(mutex_);
            written = written_;
        }
        if (handedTo_ >= written)
            break;
        // n stops at the ring's end so each write is contiguous: handedTo_ 130000 in a
        // 132300-frame ring writes at most 2300 frames, then the next pass starts at slot 0.
        const std::int64_t at = handedTo_ % keptFrames_;
        const std::int64_t n = std::min(written - handedTo_, keptFrames_ - at);
        const std::int64_t taken = output_->write(kept_.data() + at * channels, n);
        if (taken < 0) { // the new output failed at once: the stand-in takes the frames
            fallBack();
            continue;
        }
        // The output is full: new frames must wait behind the backlog, so the caller tries later.
        if (taken == 0)
            return false;
        handedTo_ += taken;
    }
    if (drainOwed_) {
        drainOwed_ = false;
        output_->drain();
    }
    return true;
}

void ReconnectingSink::keep(const std::int16_t* data, std::int64_t frames) {
    // Frames land at handedTo_'s slot, their place in the count, before handedTo_ moves past them.
    const auto channels = static_cast<std::int64_t>(format_.channels);
    std::int64_t at = handedTo_ % keptFrames_;
    // Only the last keptFrames_ frames of a longer write can be kept.
    if (frames > keptFrames_) {
        data += (frames - keptFrames_) * channels;
        // A 200000-frame write into a 132300-frame ring skips its first 67700 frames and starts
        // that many slots further on.
        at = (at + frames - keptFrames_) % keptFrames_;
        frames = keptFrames_;
    }
    while (frames > 0) {
        const std::int64_t n = std::min(frames, keptFrames_ - at);
        std::copy_n(data, n * channels, kept_.data() + at * channels);
        data += n * channels;
        frames -= n;
        at = 0;
    }
}

std::int64_t ReconnectingSink::write(const std::int16_t* data, std::int64_t frames) {
    takeOver();
    // New frames cannot go before the backlog, or they would play out of order.
    if (!pushBacklog())
        return 0;
    std::int64_t taken = output_->write(data, frames);
    if (taken < 0) {
        fallBack();
        if (!pushBacklog())
            return 0;
        taken = output_->write(data, frames);
        if (taken < 0)
            return -1;
    }
    if (taken == 0)
        return 0;
    keep(data, taken);
    handedTo_ += taken;
    // New frames mean the track goes on, so a drain asked before is dropped.
    draining_ = drainOwed_ = false;
    std::lock_guard lock(mutex_);
    written_ += taken;
    return taken;
}

std::int64_t ReconnectingSink::writableFrames() {
    takeOver();
    // The kept frames go first: until they are all in, the writer offers its usual block.
    return pushBacklog() ? output_->writableFrames() : 0;
}

void ReconnectingSink::wait(int timeoutMs) {
    takeOver();
    output_->wait(timeoutMs);
}

void ReconnectingSink::setPaused(bool paused) {
    takeOver();
    {
        std::lock_guard lock(mutex_);
        if (paused) // the count stands still from here
            heardLocked(Clock::now());
        paused_ = paused;
        if (!paused)
            lastHeardAt_ = Clock::now();
    }
    output_->setPaused(paused);
    // The reconnect thread waits while paused and is woken to look again.
    retry_.notify_all();
}

void ReconnectingSink::flush() {
    takeOver();
    output_->flush();
    // With handedTo_ and written_ both 0 nothing is owed, so the ring's old contents are simply
    // written over.
    handedTo_ = 0;
    draining_ = drainOwed_ = false;
    std::lock_guard lock(mutex_);
    written_ = offset_ = lastHeard_ = 0;
    lastHeardAt_ = Clock::now();
}

void ReconnectingSink::drain() {
    takeOver();
    draining_ = true;
    std::lock_guard lock(mutex_);
    if (handedTo_ < written_)
        drainOwed_ = true; // once the kept frames are all in
    else
        output_->drain();
}

bool ReconnectingSink::drained() {
    takeOver();
    if (!pushBacklog())
        return false;
    if (!output_->drained())
        return false;
    // A server output says drained once it failed: what it held was never heard.
    takeOver();
    return output_->drained();
}

bool ReconnectingSink::unwrite(std::int64_t frame) {
    takeOver();
    std::lock_guard lock(mutex_);
    if (frame < offset_ || frame > written_ || frame < heardLocked(Clock::now()))
        return false;
    // Frames already handed over are taken back from the output in its own count; frames only in
    // the ring just stop counting.
    if (frame < handedTo_) {
        if (!output_->unwrite(frame - offset_))
            return false;
        handedTo_ = frame;
    }
    written_ = frame; // what was kept past it is written over by the next frames
    return true;
}

std::int64_t ReconnectingSink::playedFrames() {
    std::lock_guard lock(mutex_);
    return heardLocked(Clock::now());
}

void ReconnectingSink::interrupt() {
    std::lock_guard lock(mutex_);
    if (current_)
        current_->interrupt();
}

bool ReconnectingSink::setVolume(std::uint32_t volume) {
    volume_ = volume;
    std::lock_guard lock(mutex_);
    return current_ && current_->setVolume(volume);
}

void ReconnectingSink::reconnectLoop() {
    std::unique_lock lock(mutex_);
    auto due = Clock::now();
    while (!quit_) {
        if (!standIn_ || paused_ || ready_) { // nothing to do until the stand-in plays
            retry_.wait(lock);
            // A wake after a long idle retries at once rather than after an old deadline.
            due = std::min(due, Clock::now());
            continue;
        }
        if (Clock::now() < due) {
            retry_.wait_until(lock, due);
            continue;
        }
        const std::int64_t word = volume_.load();
        // connect_ blocks briefly, so it runs unlocked and other threads go on meanwhile.
        lock.unlock();
        std::unique_ptr<AudioSink> server = connect_(
            format_, word < 0 ? std::nullopt : std::optional(static_cast<std::uint32_t>(word)));
        lock.lock();
        due = Clock::now() + std::chrono::milliseconds(kRetryMs);
        if (server && standIn_ && !quit_) {
            ready_ = std::move(server);
            current_->interrupt(); // the playback thread takes it over at once
        } else if (server) {
            lock.unlock();
            server.reset();
            lock.lock();
        }
    }
}

} // namespace audio
