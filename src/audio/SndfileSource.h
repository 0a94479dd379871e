#pragma once
// The source for WAV files (RIFF, RIFX, RF64): libsndfile reads every kind of sample people
// store in them (8/16/24/32-bit, float, A-law, µ-law, ADPCM), through our FileInput.
//
// What it plays: rates the sound server takes (8 kHz to 192 kHz) as they are, mono as mono,
// stereo as stereo, 3 to 64 channels mixed down to stereo (by the channel mask when the file has
// one, else by the usual order of WAV channels, and beyond 8 channels alternately left and
// right). It refuses a file that is no WAV, and a WAV whose rate it would have to convert; the
// next source then tries it. The length is the header's (clamped to the file's size), exact;
// a data chunk whose size a recorder never wrote (0) holds the rest of the file.
#include "audio/FileSource.h"

#include <vector>

struct sf_private_tag;

namespace audio {

class SndfileSource final : public FileSource {
public:
    SndfileSource() = default;
    ~SndfileSource() override;
    SndfileSource(const SndfileSource&) = delete;
    SndfileSource& operator=(const SndfileSource&) = delete;

    QString open(const TrackFile& file) override;
    std::int64_t read(std::int16_t* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    // libsndfile's access to the file, through input_.
    static std::int64_t fileLength(void* self);
    static std::int64_t seekFile(std::int64_t offset, int whence, void* self);
    static std::int64_t readFile(void* buffer, std::int64_t count, void* self);
    static std::int64_t writeFile(const void* buffer, std::int64_t count, void* self);
    static std::int64_t tellFile(void* self);
    // Finds a data chunk that declares no bytes while the file goes on after it; its size is
    // then read as the rest of the file.
    void findUnwrittenDataSize();
    // The gains of each of the file's `channels` into each output channel: as they are for
    // mono and stereo, else into left and right by the channel map.
    void setUpMix(int channels);

    sf_private_tag* file_ = nullptr; // reads through input_
    int fileChannels_ = 0;
    bool failed_ = false; // a seek failed: reads give nothing until the next one
    // For each file channel, its gain into each output channel; empty: read as 16-bit samples
    // straight away.
    std::vector<float> gains_;
    std::vector<float> block_;       // samples as read, before mixing
    std::int64_t sizeAt_ = -1;       // bytes: where the unwritten data size lies, or -1
    std::uint8_t sizeBytes_[4] = {}; // what is read there instead
};

} // namespace audio
