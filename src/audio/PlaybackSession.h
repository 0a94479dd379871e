#pragma once
// One open track: its source, its sink, and the named playback thread that moves PCM from the
// one to the other.
//
// Who runs what: the GUI thread makes the session (with the source already open), sends it
// commands (play, pause, stop, seek) and reads its state (mode, position); the destructor
// sends the last command and joins the thread. The playback thread alone reads and seeks the
// source, makes the sink on the first play, writes to it, pauses and flushes it, and notices
// the end of the track.
//
// Locks: mutex_ guards the fields marked so. Either thread may call the sink's thread-safe
// queries (playedFrames, interrupt, setVolume) while holding mutex_, so the order is mutex_,
// then the sink's own lock; the sink never calls back into the session. The blocking sink
// calls (pause, flush, wait) are made without mutex_, so the GUI can always read the state.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace audio {

class PlaybackSession {
public:
    enum class State { Stopped, Playing, Paused };

    // Makes and starts the output for the track: the sound server's, or the null one when no
    // server answers. Runs on the playback thread at the first play. Never null.
    using SinkFactory = std::function<std::unique_ptr<AudioSink>(
        const PcmFormat&, std::optional<std::uint32_t> volume)>;

    // `source` is open and at its start. `volume` is the engine's wave-volume word (-1 while
    // never set), read when the sink starts. The playback thread starts with the first command.
    PlaybackSession(std::uint64_t trackId, std::unique_ptr<AudioSource> source, SinkFactory sinks,
                    const std::atomic<std::int64_t>& volume);
    // Stops the output and joins the playback thread, if it was started.
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // GUI thread. Starts playing from the current position and returns at once; state() is
    // then Playing. Stopped at the end of the track (position >= length) it first goes back
    // to 0. No-op while playing.
    void play();
    // GUI thread. Pauses a playing track; blocks until the output is paused, so the position
    // stays where it is read next. No-op unless playing.
    void pause();
    // GUI thread. Stops a playing or paused track and blocks until the output is quiet; the
    // position stays. No-op when stopped.
    void stop();
    // GUI thread. Seeks to `frame` (clamped to 0..length) and blocks until done; the track is
    // then Stopped at the target.
    void seek(std::int64_t frame);

    // Any thread. Stopped also after the track played to its end.
    State state() const;
    // Any thread. Frames from the start of the track that have been heard: frames handed to
    // the sink minus its delay, from where the last seek left off. At the end: lengthFrames().
    std::int64_t positionFrames() const;
    std::int64_t lengthFrames() const { return length_; }
    PcmFormat format() const { return format_; }

    // Any thread. Applies the wave-volume word to the running output. Returns false when the
    // output has no volume, or there is no output yet.
    bool setVolume(std::uint32_t volume);
    // Any thread. The sink's name once the output is made, else an empty string.
    const char* sinkName() const;

private:
    struct Command {
        enum Kind { Play, Pause, Stop, Seek, Quit } kind;
        std::int64_t frame = 0; // Seek: the target; Play: 0 to rewind first, -1 not to
        std::uint64_t seq = 0;
    };

    // GUI side: queue a command (mutex_ held by the caller); wait until it was carried out.
    std::uint64_t post(std::unique_lock<std::mutex>& lock, Command command);
    void waitDone(std::unique_lock<std::mutex>& lock, std::uint64_t seq);
    std::int64_t positionLocked() const;

    // Playback thread.
    void run();
    bool execute(const Command& c); // false on Quit
    void pump();
    bool ensureSink();
    void silence(); // pause and flush the sink, forget the pending chunk
    void moveSourceTo(std::int64_t frame);
    void endTrack();

    const std::uint64_t trackId_; // for logs: which track a message is about
    const std::int64_t length_;   // frames
    const PcmFormat format_;
    const std::atomic<std::int64_t>& volume_;
    SinkFactory makeSink_;

    // Owned by the playback thread (and by the constructor before it starts).
    std::unique_ptr<AudioSource> source_;
    std::unique_ptr<AudioSink> sinkOwner_;
    std::vector<std::int16_t> chunk_; // samples read from the source, not yet all written
    std::size_t chunkPos_ = 0;        // samples of chunk_ written
    std::size_t chunkLen_ = 0;        // samples in chunk_
    bool sourceEnded_ = false;
    bool draining_ = false;
    bool sinkPaused_ = true;

    mutable std::mutex mutex_;
    std::condition_variable wake_; // GUI -> playback thread: a command or play state
    std::condition_variable done_; // playback thread -> GUI: a command was carried out
    std::deque<Command> commands_; // guarded by mutex_
    std::uint64_t lastSeq_ = 0;    // guarded by mutex_
    std::uint64_t doneSeq_ = 0;    // guarded by mutex_
    State state_ = State::Stopped; // guarded by mutex_
    bool ended_ = false;           // guarded by mutex_; played to the end, position = length
    std::int64_t base_ = 0;        // guarded by mutex_, frames: source position where the
                                   // sink's count of played frames began
    bool counting_ = false;        // guarded by mutex_; the sink's count belongs to base_
    AudioSink* sink_ = nullptr;    // guarded by mutex_; set once the sink started

    std::thread thread_; // GUI thread, under mutex_; started by the first command
};

} // namespace audio
