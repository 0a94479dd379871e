#pragma once
// The source for MP3 files (MPEG-1, 2 and 2.5 Layer III): libmpg123 decodes, through our
// FileInput, in its gapless mode, so the encoder's delay and padding that a LAME header states
// are trimmed and tracks join sample-exact.
//
// It takes a file by its content: an MPEG audio frame right at the start, after any ID3v2 tags
// (whose declared bytes are skipped unread, a picture of any size included) and at most a few
// kilobytes of padding, confirmed by the frame that follows it. Anything else is refused, and
// the next source tries it. Mono stays mono, everything else plays as stereo.
//
// The length is exact: from the Xing/Info header when the file has one, else from a scan of
// the frames' headers within the open's time bound; a file too large to scan in time gets an
// estimate from its size, which grows when the sound runs on past it and becomes exact at the
// end of the track. Seeks land on the exact frame. A stream of no sound ends after 16 MB.
#include "audio/FileSource.h"

#include <sys/types.h>

struct mpg123_handle_struct;

namespace audio {

class Mpg123Source final : public FileSource {
public:
    Mpg123Source() = default;
    ~Mpg123Source() override;
    Mpg123Source(const Mpg123Source&) = delete;
    Mpg123Source& operator=(const Mpg123Source&) = delete;

    QString open(const TrackFile& file) override;
    std::int64_t read(std::int16_t* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    // Where the first MPEG audio frame starts, past the ID3v2 tags; -1 when the file does not
    // begin as an MP3.
    std::int64_t findFirstFrame();
    // libmpg123's reads and seeks, through input_, with the stream starting at start_.
    static ssize_t readStream(void* self, void* buffer, size_t size);
    static off_t seekStream(void* self, off_t offset, int whence);

    mpg123_handle_struct* mpg_ = nullptr; // reads through input_
    std::int64_t start_ = 0;     // bytes: where the MPEG stream starts (the tags before it skipped)
    bool countedFrames_ = false; // its first frame is a header that counts the frames
    bool ended_ = false;         // the stream cannot give more until the next seek
};

} // namespace audio
