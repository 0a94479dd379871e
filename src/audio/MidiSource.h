#pragma once
// The source for Standard MIDI Files: our own reader gives the events and the tempo map,
// FluidSynth renders them, event by event at the exact frame, and a peak limiter keeps what a
// dense passage adds below -1.5 dBFS (instant attack, so no sample ever clips; 80 ms release)
// before the samples become our PCM.
#include "audio/AudioSource.h"
#include "audio/MidiFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audio {

class MidiSynth;

class MidiSource final : public AudioSource {
public:
    // Gives the engine's synthesizer, loading it on first use; null with `error` set when no
    // SoundFont loads. Called from open(), on the GUI thread or, for a track prepared to follow
    // the one that plays, on the playback thread: it must be safe on either.
    using SynthProvider = std::function<std::shared_ptr<MidiSynth>(QString* error)>;

    explicit MidiSource(SynthProvider synth);
    ~MidiSource() override;
    MidiSource(const MidiSource&) = delete;
    MidiSource& operator=(const MidiSource&) = delete;

    QString open(const TrackFile& track) override;
    PcmFormat format() const override;
    std::int64_t lengthFrames() const override { return length_; }
    std::int64_t read(std::int16_t* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;
    // The notes still held are released at the end, and they and the reverb ring on until
    // they fall below -80 dBFS (at most kMaxTailFrames, the last 20 ms of which fade); a song
    // followed by another fades its own last 20 ms instead.
    std::int64_t readTail(std::int16_t* out, std::int64_t frames) override;
    void setFollowed(bool followed) override { followed_ = followed; }

    static constexpr std::int64_t kMaxTailFrames = 4 * 44100; // 4 s at the synthesizer's rate
    static constexpr std::int64_t kFadeFrames = 882;          // 20 ms

private:
    // The rest of open() once the song is in memory: the length, the synthesizer, the start.
    QString prepare();
    std::int64_t frameOf(const MidiEvent& ev) const;
    void send(const MidiEvent& ev);
    // Renders `frames` frames into `out` (interleaved stereo) through the limiter.
    void render(std::int16_t* out, int frames);
    // Strikes again the notes that sound where the seek's gathered events end.
    void soundHeldNotes();

    struct SeekTables;

    SynthProvider provider_;
    const std::uint64_t id_; // this source's claim on the shared synthesizer
    std::shared_ptr<MidiSynth> synth_;
    std::shared_ptr<const MidiSong> song_; // shared with other sources of the same file
    std::int64_t length_ = 0;              // frames
    std::int64_t pos_ = 0;                 // frames rendered since the start
    std::size_t next_ = 0;                 // the next event to send
    std::size_t nextSysex_ = 0;            // the body of the next system exclusive event
    std::vector<float> left_, right_;      // FluidSynth's output before the limiter
    float limiterGain_ = 1.0f;             // the limiter's gain now: 1 when it holds nothing back
    bool followed_ = false;                // another track follows: the end fades
    bool faded_ = false;                   // the end was rendered faded: nothing rings on after it
    std::int64_t tail_ = 0;                // frames rendered after the end
    // What a seek gathers from the events before its target; made once, so that a seek (also
    // the one a read makes) allocates nothing.
    std::unique_ptr<SeekTables> seekTables_;
};

} // namespace audio
