#pragma once
// One open track: its source, its output, and the named playback thread that moves PCM from the
// one to the other; and, while it plays, the track hinted to follow it, prepared ahead and
// joined to its end so that no gap is heard.
//
// Who runs what: the GUI thread makes the session (with the source already open), sends it
// commands (play, pause, stop, seek), the hint and the hand-over, and reads its state (mode,
// position); the destructor sends the last command and joins the thread. The playback thread
// alone reads and seeks the sources, opens the hinted file, gets the output from the host,
// writes to it, pauses and flushes it, gives it back at the end, and notices the end of the
// track.
//
// The reported track is what the device shows: its length, state and position. Once the hinted
// track is joined, the output plays the reported track's last frames and right after them the
// next track's first ones: in the same output when both have the same format (from joinAt_ on
// in the output's count of played frames), or in a second output, filled ahead while paused and
// started just before the first one has played out (by about the time a sound server takes to
// start a stream); the first one then plays its last frames out on its own. From the join on, the
// reported track has ended (Stopped at its length) while the next one already sounds; the hand-over
// (adopt) makes that one the reported track, Stopped at 0 until play() lets its running sound
// count. Any other command, or a changed hint, drops the joined track: the output falls quiet (or,
// before the join was heard, the reported track goes on from where it is).
//
// Locks: mutex_ guards the fields marked so. Either thread may call the sink's thread-safe
// queries (playedFrames, interrupt, setVolume) while holding mutex_, so the order is mutex_,
// then the sink's own lock; the sink never calls back into the session. The blocking sink
// calls (pause, flush, wait) and the host's calls are made without mutex_, so the GUI can
// always read the state.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"

#include <QByteArray>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace audio {

// What a session needs from the engine that owns it. Every call comes from the session's
// playback thread, without the session's lock held.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    // A started, paused output for `format` with the engine's wave volume: the one an earlier
    // track gave back when it suits, else a new one (the sound server's, or the null output).
    // Null only when none can be made.
    virtual std::unique_ptr<AudioSink> takeSink(const PcmFormat& format) = 0;
    // An output the session is done with, paused and flushed, kept for the next track.
    virtual void giveBackSink(std::unique_ptr<AudioSink> sink, const PcmFormat& format) = 0;
    // `path` opened as a source at its first frame, for joining; null when it cannot be (it is
    // then opened, and its error told, by the device's open() as usual).
    virtual std::unique_ptr<AudioSource> openNext(const QByteArray& path) = 0;
    // Track `trackId` has played to its end by itself (its last frame has been heard).
    virtual void trackEnded(std::uint64_t trackId) = 0;
};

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
    // Where the hinted track stands.
    enum class Join {
        None,      // nothing joined (the next track may be prepared in next_)
        Same,      // its frames follow the reported track's in the output, from joinAt_ on
        Switching, // it fills a second output, paused, while the first one plays out
        Heard,     // the reported track has ended; the joined one sounds, not yet handed over
    };
    // Identity of a file on disk, to notice one that changed after it was opened.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QByteArray& path);

    // GUI side: queue a command (mutex_ held by the caller); wait until it was carried out.
    std::uint64_t post(std::unique_lock<std::mutex>& lock, Command command);
    void waitDone(std::unique_lock<std::mutex>& lock, std::uint64_t seq);
    std::int64_t positionLocked() const;
    bool flowingLocked() const; // the playback thread keeps the output fed

    // Playback thread.
    void run();
    bool execute(const Command& c); // false on Quit
    void pump();
    bool ensureSink();
    void pauseSink();  // pauses the output unless it is paused already
    void resumeSink(); // lets the output play unless it plays already
    void silence();    // pause and flush the sink, forget the pending chunk
    void moveSourceTo(std::int64_t frame);
    void endTrack();
    AudioSource& feeding(); // the source whose frames go to the output now
    void applyAdoption();
    void followHint(); // drops what a changed hint made wrong
    // Opens the hinted file ahead, once the output is full or the track's frames are all
    // written; true when it spent the time trying.
    bool prepareNext();
    bool joinNext();    // at the end of the reported track's frames; true when joined
    void discardNext(); // forgets the prepared or joined track (the output is left as is)
    void unjoin();      // a joined track not yet heard goes; the reported one plays on
    void checkJoinHeard();
    // mutex_ held: the joined track now sounds, so the current one has ended; its id, for
    // the host's trackEnded (called after the lock is let go).
    std::uint64_t joinHeardLocked();
    void feedSecondSink(); // Switching: fill the second output; start it as the first ends
    void releaseOutgoing(bool evenIfSounding); // gives the played-out first output back
    void finishOutgoing();                     // lets it play out (briefly), then gives it back
    std::int64_t framesToHear();               // of sinkOwner_: written, not yet heard
    std::int64_t switchLeadFrames() const;     // how early the second output starts
    int waitMs(); // how long the thread may sleep in the sink before it must look

    SessionHost& host_;

    // Owned by the playback thread (and by the constructor before it starts).
    std::unique_ptr<AudioSource> source_; // the reported track's
    std::unique_ptr<AudioSource> next_;   // the hinted track's, once opened
    QByteArray nextPath_;                 // the file next_ was opened from
    FileStamp nextStamp_;                 // that file when it was opened
    QByteArray failedPath_;               // a hint that could not be opened: not tried again
    std::uint64_t seenHintSeq_ = 0;       // the hint the thread last acted on
    bool feedingNext_ = false;            // the output is fed from next_
    std::unique_ptr<AudioSink> sinkOwner_;
    PcmFormat sinkFormat_;                  // of sinkOwner_
    std::unique_ptr<AudioSink> secondSink_; // Switching: the joined track's own output
    std::unique_ptr<AudioSink> outgoing_;   // after the switch: the first output, playing out
    PcmFormat outgoingFormat_;              // of outgoing_
    std::int64_t sinkWritten_ = 0;          // frames written to sinkOwner_ since its last flush
    std::int64_t secondWritten_ = 0;        // frames written to secondSink_
    std::vector<std::int16_t> chunk_;       // samples read from the source, not yet all written
    std::size_t chunkPos_ = 0;              // samples of chunk_ written
    std::size_t chunkLen_ = 0;              // samples in chunk_
    int chunkChannels_ = 2;                 // channels of what chunk_ holds
    bool sourceEnded_ = false;
    bool draining_ = false;
    bool sinkPaused_ = true;

    mutable std::mutex mutex_;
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
    Join join_ = Join::None;       // guarded by mutex_
    std::int64_t joinAt_ = 0;      // guarded by mutex_, frames in the output's count of played
                                   // frames where the joined track begins
    QByteArray joinPath_;          // guarded by mutex_
    FileStamp joinStamp_;          // guarded by mutex_
    std::int64_t joinLength_ = 0;  // guarded by mutex_, frames
    PcmFormat joinFormat_;         // guarded by mutex_
    AudioSink* sink_ = nullptr;    // guarded by mutex_; set once the sink started

    std::thread thread_; // GUI thread, under mutex_; started by the first command
};

} // namespace audio
