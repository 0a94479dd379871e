#pragma once
// The output the engine plays through: the sound server's stream, kept going while the server
// goes away and comes back (a restart, a crash, a server that is not there yet at start).
//
// It holds the server's output and, while no server answers, a clock-driven NullSink in its
// place, with one count of frames over both: the track plays on at its rate, silently, and the
// position moves on as if it were heard. A copy of the last frames written is kept; whenever
// the output changes, the frames written but not yet heard go to the new one first, so the
// sound comes back exactly where the track is. While the stand-in plays, a thread of its own
// asks for the server again every kRetryMs (a connection attempt to an absent server fails at
// once, so nothing spins); a stream it gets is taken over by the playback thread at its next
// call.
//
// Threads: the playback thread makes the AudioSink calls (start, write, wait, setPaused, flush,
// drain, drained); playedFrames(), interrupt(), setVolume() and name() may come from any thread.
// The reconnect thread ("tovix-reconnect") connects without holding mutex_ and leaves the new
// stream in ready_. mutex_ guards the fields marked so; lock order: mutex_, then an output's
// own lock. The events go to the owner's callback from the playback thread (lost, back) or from
// the server's client thread (an outside volume change), with no lock of this class held.
#include "audio/AudioSink.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class ReconnectingSink final : public AudioSink {
public:
    // Makes and starts (paused) the server's output for a format and volume word; null when no
    // server answers. Blocks briefly. Called on the playback thread and the reconnect thread.
    using Connect =
        std::function<std::unique_ptr<AudioSink>(const PcmFormat&, std::optional<std::uint32_t>)>;
    enum class Event {
        Lost,   // no server answers: the stand-in plays on the clock
        Back,   // a server answers (at start, or again: the track sounds on where it is)
        Volume, // the stream's volume was changed outside the program; the word is the new one
    };
    using Events = std::function<void(Event, std::uint32_t volume)>;

    static constexpr int kRetryMs = 250;    // between two attempts to reach the server
    static constexpr int kStandInMs = 2500; // the stand-in's buffer: more than a server holds
    static constexpr int kKeptMs = 3000;    // frames kept for the next output

    ReconnectingSink(Connect connect, Events events);
    ~ReconnectingSink() override;
    ReconnectingSink(const ReconnectingSink&) = delete;
    ReconnectingSink& operator=(const ReconnectingSink&) = delete;

    // "pulseaudio" while the server's stream plays, "null" while the stand-in does.
    const char* name() const override { return name_.load(); }
    // Never fails: without a server the stand-in takes the frames (and Lost is told).
    QString start(const PcmFormat& format, std::optional<std::uint32_t> volume) override;
    std::int64_t write(const std::int16_t* data, std::int64_t frames) override;
    std::int64_t writableFrames() override;
    void wait(int timeoutMs) override;
    void setPaused(bool paused) override;
    void flush() override;
    void drain() override;
    bool drained() override;
    std::int64_t playedFrames() override;
    void interrupt() override;
    // Remembered for the next stream too; false while the stand-in plays.
    bool setVolume(std::uint32_t volume) override;
    bool reusable() override { return true; }
    bool unwrite(std::int64_t frame) override;

private:
    using Clock = std::chrono::steady_clock;
    // Playback thread.
    void takeOver(); // a stream the reconnect thread made, or the stand-in for a lost one
    void fallBack(); // the stand-in replaces the server's output
    void install(std::unique_ptr<AudioSink> output, bool server);
    bool pushBacklog(); // the kept frames the output has not had; true when all are in
    void keep(const std::int16_t* data, std::int64_t frames);
    void report(Event event, std::uint32_t volume = 0);
    // mutex_ held. Frames heard by `now`, in this sink's count.
    std::int64_t heardLocked(Clock::time_point now);
    void reconnectLoop(); // the reconnect thread

    const Connect connect_;
    const Events events_;
    PcmFormat format_; // set by start(), before the reconnect thread starts

    // Playback thread.
    std::unique_ptr<AudioSink> output_; // the server's stream or the stand-in
    std::vector<std::int16_t> kept_;    // a ring of the last frames written
    std::int64_t keptFrames_ = 0;       // its size in frames
    std::int64_t handedTo_ = 0;         // frames, in this sink's count, given to output_
    bool draining_ = false;
    bool drainOwed_ = false; // drain() came while kept frames were still going to output_

    mutable std::mutex mutex_;
    std::condition_variable retry_;        // wakes the reconnect thread
    AudioSink* current_ = nullptr;         // guarded by mutex_; output_.get()
    bool standIn_ = false;                 // guarded by mutex_; the stand-in plays
    bool paused_ = true;                   // guarded by mutex_
    std::int64_t offset_ = 0;              // guarded by mutex_, frames: our count at the
                                           // output's frame 0
    std::int64_t written_ = 0;             // guarded by mutex_, frames since the last flush
    std::int64_t lastHeard_ = 0;           // guarded by mutex_, frames; never goes back
    Clock::time_point lastHeardAt_;        // guarded by mutex_; when lastHeard_ was read
    std::unique_ptr<AudioSink> ready_;     // guarded by mutex_; a stream to take over
    bool quit_ = false;                    // guarded by mutex_
    std::atomic<std::int64_t> volume_{-1}; // the volume word for new streams; -1: none
    std::atomic<const char*> name_{"null"};
    std::thread thread_; // started at the first fall-back; joined by the destructor
};

} // namespace audio
