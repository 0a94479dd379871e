#pragma once
// One open track: its source, its output, and the named playback thread that moves PCM from the
// one to the other. The track hinted to follow it is prepared and joined to its end by the
// session's TrackJoiner (TrackJoiner.h), which the playback thread drives.
//
// Who runs what: the GUI thread makes the session (with the source already open), sends it
// commands (play, pause, stop, seek), the hint and the hand-over, and reads its state (mode,
// position); the destructor sends the last command and joins the thread. The playback thread
// alone reads and seeks the sources, gets the output from the host, writes to it, pauses and
// flushes it, gives it back when nothing plays (at the end, after stop or seek), and notices the
// end of the track.
//
// The reported track is what the device shows: its length, state and position. Once the hinted
// track is joined and its first frame heard, the reported track has ended (Stopped at its
// length) while the next one already sounds; the hand-over (adopt) makes that one the reported
// track, Stopped at 0 until play() lets its running sound count. A changed hint drops the
// joined track: before it is heard, its frames are taken back and the reported track plays on
// to its end untouched; once heard, it falls quiet. While the track is paused a changed hint
// waits until it plays again (a pause near the end must not undo the join). Any other command
// drops the joined track too. A track that ends with nothing joined plays out what its source
// rings on with after its last frame (AudioSource::readTail: a MIDI song's released notes),
// its position held at its length, and has ended once that was heard.
//
// Locks: mutex_ guards the fields marked so, and the joiner's stage. Either thread may call the
// sink's thread-safe queries (playedFrames, interrupt, setVolume) while holding mutex_, so the
// order is mutex_, then the sink's own lock; the sink never calls back into the session. The
// blocking sink calls (pause, flush, wait) and the host's calls are made without mutex_, so the
// GUI can always read the state.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"
#include "audio/OutputFeed.h"
#include "audio/SessionHost.h"
#include "audio/TrackJoiner.h"

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace audio {

class PlaybackSession {
public:
    enum class State { Stopped, Playing, Paused };

    // `source` is open and at its start. The playback thread starts with the first command.
    PlaybackSession(std::uint64_t trackId, std::unique_ptr<AudioSource> source, SessionHost& host);
    // Stops the output, gives it back to the host, and joins the playback thread, if it was
    // started. Whatever was prepared for the hint is freed.
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession&) = delete;
    PlaybackSession& operator=(const PlaybackSession&) = delete;

    // GUI thread. Starts playing from the current position and returns at once; state() is
    // then Playing. Stopped at the end of the track (position >= length) it first goes back
    // to 0. Just handed over (adopt), it lets the sound that already runs count. No-op while
    // playing.
    void play();
    // GUI thread. Pauses a playing track; blocks until the output is paused, so the position
    // stays where it is read next. No-op unless playing.
    void pause();
    // GUI thread. Stops a playing or paused track (or a joined track that sounds) and blocks
    // until the output is quiet; the position stays. No-op when stopped and quiet.
    void stop();
    // GUI thread. Seeks to `frame` (clamped to 0..length) and blocks until done; the track is
    // then Stopped at the target.
    void seek(std::int64_t frame);

    // GUI thread. The file that follows the track when it ends by itself, or empty for none.
    // Returns at once; the playback thread opens it while the track plays and joins it at the
    // end. A different hint drops what was prepared or joined for the old one.
    void setHint(const QByteArray& path);
    // GUI thread. When the track joined for the hint `path` already sounds (the reported track
    // has ended), makes it the reported track under `trackId`: Stopped at 0, with its own
    // length and format, until play(). False, and nothing changes, otherwise (also when the
    // file changed on disk since it was opened).
    bool adopt(const QByteArray& path, std::uint64_t trackId);

    // Any thread. Stopped also after the track played to its end.
    State state() const;
    // Any thread. Frames from the start of the track that have been heard: frames handed to
    // the sink minus its delay, from where the last seek left off. At the end: lengthFrames().
    std::int64_t positionFrames() const;
    // Any thread. The source's length; it may change while the track plays, when the file
    // did not tell it exactly (AudioSource::lengthFrames).
    std::int64_t lengthFrames() const;
    PcmFormat format() const;
    std::uint64_t trackId() const;

    // Any thread. Applies the wave-volume word to the running output; before the output is
    // made (or while it is being made), keeps it for the output to come. Returns false when the
    // output has no volume.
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
    bool flowingLocked() const; // the playback thread keeps the output fed

    // Playback thread.
    void run();
    bool execute(const Command& c); // false on Quit
    void pump();
    void writeOrWait();
    bool ensureSink();
    void useSinkLocked(AudioSink* sink); // mutex_ held: `sink` is the one that sounds now
    void releaseSink();                  // silences the output and gives it back to the host
    void moveSourceTo(std::int64_t frame);
    void endTrack();
    AudioSource& feeding(); // the source whose frames go to the output now
    void applyAdoption();
    void followHint();
    void rewindToHeard(); // the output flushed, the track goes on from what was heard
    // mutex_ held: the joined track now sounds, so the reported one has ended; its id, for
    // the host's trackEnded (called after the lock is let go).
    std::uint64_t joinHeardLocked();
    int waitMs(); // how long the thread may sleep in the sink before it must look

    SessionHost& host_;

    // Owned by the playback thread (and by the constructor before it starts).
    std::unique_ptr<AudioSource> source_; // the reported track's
    OutputFeed out_;                      // the output and the block read for it
    std::uint64_t seenHintSeq_ = 0;       // the hint the thread last acted on

    mutable std::mutex mutex_;
    TrackJoiner joiner_;           // its stage under mutex_, the rest the playback thread's
    std::condition_variable wake_; // GUI -> playback thread: a command, a hint or play state
    std::condition_variable done_; // playback thread -> GUI: a command was carried out
    std::deque<Command> commands_; // guarded by mutex_
    std::uint64_t lastSeq_ = 0;    // guarded by mutex_
    std::uint64_t doneSeq_ = 0;    // guarded by mutex_
    std::uint64_t trackId_;        // guarded by mutex_; the reported track, for logs and reports
    std::int64_t length_;          // guarded by mutex_, frames of the reported track
    PcmFormat format_;             // guarded by mutex_; of the reported track
    State state_ = State::Stopped; // guarded by mutex_
    bool ended_ = false;           // guarded by mutex_; played to the end, position = length
    std::int64_t base_ = 0;        // guarded by mutex_, frames: source position where the
                                   // sink's count of played frames began
    bool counting_ = false;        // guarded by mutex_; the sink's count belongs to base_
    bool handedOver_ = false;      // guarded by mutex_; adopted, its sound runs, not yet play()
    bool adoptPending_ = false;    // guarded by mutex_; the thread has yet to take next_ over
    QByteArray hint_;              // guarded by mutex_
    std::uint64_t hintSeq_ = 0;    // guarded by mutex_; counts hint changes
    AudioSink* sink_ = nullptr;    // guarded by mutex_; set once the sink started
    std::optional<std::uint32_t> volume_; // guarded by mutex_; the last volume set, given to
                                          // each output the session starts using

    std::thread thread_; // GUI thread, under mutex_; started by the first command
};

} // namespace audio
