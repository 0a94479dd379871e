#pragma once
// The track hinted to follow the one that plays: opened ahead, and joined to the playing
// track's last frame so that no gap is heard.
//
// A join is either in the same output, when both tracks have the same format (the next track's
// frames are written right after the current one's, from joinAt() on in the output's count), or
// in a second output of the next track's own format, filled ahead while paused and started once
// the first has played its last frame out (as the sound server counts it), so that the two
// never sound at once; the first output then goes back to the host.
//
// Who calls what: one PlaybackSession owns it. Its playback thread makes every call, except
// those whose names end in Locked, which any thread may make with the session's lock held
// (the GUI's hand-over, the state queries). What it owns: the next track's source while it is
// prepared, joined or heard, the second output and the first one playing out after a switch.
// The session's lock guards its stage and the joined track's facts; the thread takes that lock
// only briefly, never around a sink's blocking call or the host's. It never touches the
// reported track's state; the session marks a join heard (markHeardLocked) together with its
// own end of track.
#include "audio/AudioSink.h"
#include "audio/AudioSource.h"
#include "audio/OutputFeed.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace audio {

class SessionHost;

class TrackJoiner {
public:
    enum class Stage {
        None,      // nothing joined (the next track may be prepared)
        Same,      // its frames follow the current track's in the same output, from joinAt() on
        Switching, // it fills a second output, paused, while the first one plays out
        Heard,     // the current track has ended; the joined one sounds, not yet handed over
    };
    // What the GUI learns of a joined track it takes over.
    struct Joined {
        std::int64_t length = 0; // frames
        PcmFormat format;
        std::int64_t at = 0; // its first frame in the output's count of played frames
    };
    // Identity of a file on disk, to notice one that changed after it was opened.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = -1, modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QByteArray& path);

    TrackJoiner(SessionHost& host, std::mutex& sessionLock);
    TrackJoiner(const TrackJoiner&) = delete;
    TrackJoiner& operator=(const TrackJoiner&) = delete;

    // ---- Any thread, the session's lock held.
    Stage stageLocked() const { return stage_; }
    std::int64_t joinAtLocked() const { return joinAt_; }
    // The heard track is `path`, unchanged on disk since it was opened (`now`): it is handed
    // over (the stage goes back to None) and its facts returned; the playback thread then takes
    // its source with takeHandedOver(). Nothing otherwise.
    std::optional<Joined> handOverLocked(const QByteArray& path, const FileStamp& now);
    // The joined track sounds now (Same: its first frame was heard; Switching: its output
    // started).
    void markHeardLocked() { stage_ = Stage::Heard; }
    // Same: the join in `sink` (the session's output) has been heard.
    bool joinHeardLocked(AudioSink* sink) const;

    // ---- Playback thread.
    // The source whose frames go to the session's output after the join, or null.
    AudioSource* feedingMain() const { return feedingMain_ ? next_.get() : nullptr; }
    // A next track is prepared (or joined): the current one must end without a tail.
    bool prepared() const { return next_ != nullptr; }
    // The source of the track handed over (handOverLocked); null when there is none.
    std::unique_ptr<AudioSource> takeHandedOver();

    enum class Followed { Kept, Dropped, Rewind };
    // The hint is now `hint`. The same file keeps what was prepared. Otherwise it goes: a join
    // written but not yet heard is taken back from the output, whose frames of the current
    // track stay as they are (Dropped), or, when the output cannot take frames back, the caller
    // must flush it and play the current track on from where it was heard (Rewind); a joined
    // track that sounds falls quiet at once.
    Followed follow(const QByteArray& hint, OutputFeed& out);
    // Opens `hint` ahead, unless it is open already or failed before; true when it spent the
    // time trying.
    bool prepare(const QByteArray& hint);
    // All of the current track's frames are written to `out`: the prepared track follows, in
    // `out` or in a second output. True when joined.
    bool join(OutputFeed& out);
    // Switching: fills the second output and, once `out` has played its last frame, starts it
    // and puts it in `out`'s place (the first one plays out on its own). True then.
    bool feedSecond(OutputFeed& out);
    // Forgets the prepared or joined track; `out` is left as is (its block of the joined track
    // dropped, so that the current track's source counts as ended).
    void discard(OutputFeed& out);
    // The first output after a switch goes back to the host once played out, or at once when
    // `evenIfSounding`.
    void releaseOutgoing(bool evenIfSounding);
    // Lets the first output after a switch play out (briefly), then gives it back.
    void finishOutgoing();

private:
    void setStage(Stage stage);

    SessionHost& host_;
    std::mutex& lock_; // the session's

    // Playback thread.
    std::unique_ptr<AudioSource> next_;   // the hinted track's, once opened
    QByteArray nextPath_;                 // the file next_ was opened from
    FileStamp nextStamp_;                 // that file when it was opened
    QByteArray failedPath_;               // a hint that could not be opened: not tried again
    bool feedingMain_ = false;            // next_ feeds the session's output
    OutputFeed second_;                   // Switching: the joined track's own output
    std::int64_t firstEnd_ = 0;           // Switching: the current track's end in the first output
    std::int64_t padLeft_ = 0;            // Switching: frames of silence still to follow it there
    std::unique_ptr<AudioSink> outgoing_; // after a switch: the first output, playing out
    PcmFormat outgoingFormat_;            // of outgoing_

    // Guarded by the session's lock; written by the playback thread (and handOverLocked).
    Stage stage_ = Stage::None;
    std::int64_t joinAt_ = 0; // frames in the output's count where the joined track begins
    QByteArray joinPath_;
    FileStamp joinStamp_;
    std::int64_t joinLength_ = 0; // frames
    PcmFormat joinFormat_;
};

} // namespace audio
