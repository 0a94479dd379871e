#include "audio/Mpg123Source.h"

#include "audio/AudioLog.h"
#include "audio/SourceRules.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <optional>

namespace audio {

namespace {

// Padding allowed between the tags and the first frame.
constexpr std::int64_t kMaxPaddingBeforeFirstFrame = 4096;
// ID3v2 tags in a row before the first frame (a tag may follow a tag).
constexpr int kMaxTags = 4;
constexpr int kFramesBeforeSeek = 16;

// One MPEG audio frame header, Layer III.
struct FrameHeader {
    int version = 0;   // 0: MPEG-1, 1: MPEG-2, 2: MPEG-2.5
    int rateIndex = 0; // 0..2
    int bytes = 0;     // the whole frame's size
    bool mono = false;
};

// The header in `h` (4 bytes), when it is a valid Layer III one.
std::optional<FrameHeader> parseHeader(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (h[1] >> 3) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layerBits = (h[1] >> 1) & 3;   // 1: Layer III
    const int bitrateIndex = h[2] >> 4;
    const int rateIndex = (h[2] >> 2) & 3;
    const int padding = (h[2] >> 1) & 1;
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3 || (h[3] & 3) == 2)
        return std::nullopt;
    static constexpr int kMpeg1Kbps[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                         112, 128, 160, 192, 224, 256, 320};
    static constexpr int kMpeg2Kbps[] = {0,  8,  16, 24,  32,  40,  48, 56,
                                         64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[3][3] = {
        {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    FrameHeader out;
    out.version = versionBits == 3 ? 0 : versionBits == 2 ? 1 : 2;
    out.rateIndex = rateIndex;
    out.mono = (h[3] >> 6) == 3;
    const int rate = kRates[out.version][rateIndex];
    const int kbps = out.version == 0 ? kMpeg1Kbps[bitrateIndex] : kMpeg2Kbps[bitrateIndex];
    out.bytes = (out.version == 0 ? 144000 : 72000) * kbps / rate + padding;
    return out;
}

// Whether the frame at `frame` (its first `size` bytes) is a Xing, Info or VBRI header that
// counts the frames of the stream.
bool countsFrames(const std::uint8_t* frame, std::int64_t size, const FrameHeader& header) {
    const int sideInfo = header.version == 0 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    const std::uint8_t* xing = frame + 4 + sideInfo;
    if (4 + sideInfo + 8 <= size &&
        (std::memcmp(xing, "Xing", 4) == 0 || std::memcmp(xing, "Info", 4) == 0))
        return (xing[7] & 1) != 0; // the frames field is present
    return 36 + 18 <= size && std::memcmp(frame + 36, "VBRI", 4) == 0;
}

void initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

Mpg123Source::~Mpg123Source() {
    if (mpg_) {
        mpg123_close(mpg_);
        mpg123_delete(mpg_);
    }
}

ssize_t Mpg123Source::readStream(void* self, void* buffer, size_t size) {
    auto* source = static_cast<Mpg123Source*>(self);
    return source->input_.read(buffer, static_cast<std::int64_t>(size));
}

off_t Mpg123Source::seekStream(void* self, off_t offset, int whence) {
    auto* source = static_cast<Mpg123Source*>(self);
    if (whence == SEEK_SET)
        offset += source->start_;
    const std::int64_t at = source->input_.seek(offset, whence);
    return at < source->start_ ? -1 : at - source->start_;
}

std::int64_t Mpg123Source::findFirstFrame() {
    std::int64_t at = 0;
    std::uint8_t head[10];
    for (int tags = 0; tags < kMaxTags; ++tags) {
        input_.seek(at, SEEK_SET);
        if (input_.read(head, 10) != 10 || std::memcmp(head, "ID3", 3) != 0)
            break;
        if ((head[6] | head[7] | head[8] | head[9]) & 0x80)
            return -1; // not a size an ID3v2 header can give
        const std::int64_t body =
            (std::int64_t{head[6]} << 21) | (head[7] << 14) | (head[8] << 7) | head[9];
        at += 10 + body + ((head[5] & 0x10) ? 10 : 0); // a footer follows when flagged
    }
    // The first frame within the padding, confirmed by a frame of the same stream right
    // after it (or by the end of the file: a track of one frame).
    std::array<std::uint8_t, kMaxPaddingBeforeFirstFrame + 4> window{};
    input_.seek(at, SEEK_SET);
    const std::int64_t got = input_.read(window.data(), window.size());
    const std::int64_t fileSize = input_.size();
    for (std::int64_t i = 0; i + 4 <= got; ++i) {
        const auto first = parseHeader(window.data() + i);
        if (!first)
            continue;
        const std::int64_t next = at + i + first->bytes;
        std::uint8_t bytes[4];
        bool confirmed = next >= fileSize;
        if (!confirmed) {
            input_.seek(next, SEEK_SET);
            const auto second =
                input_.read(bytes, 4) == 4 ? parseHeader(bytes) : std::optional<FrameHeader>();
            confirmed = second && second->version == first->version &&
                        second->rateIndex == first->rateIndex;
        }
        if (confirmed) {
            countedFrames_ = countsFrames(window.data() + i, got - i, *first);
            return at + i;
        }
    }
    return -1;
}

QString Mpg123Source::open(const TrackFile& file) {
    initLibrary();
    if (QString error = input_.open(file); !error.isEmpty())
        return error;
    start_ = findFirstFrame();
    if (start_ < 0)
        return NotPlayableText();
    input_.seek(start_, SEEK_SET);
    input_.setDeadline(FileInput::Clock::now() + kOpenBudget);
    input_.markAllowance(kMaxBytesWithoutSound);

    int error = MPG123_OK;
    mpg_ = mpg123_new(nullptr, &error);
    if (!mpg_)
        return QStringLiteral("out of memory");
    // Gapless: the encoder's delay and padding are trimmed. Tags were skipped already. One
    // stream per file: a second header half-way does not start another track.
    mpg123_param(mpg_, MPG123_FLAGS,
                 MPG123_GAPLESS | MPG123_QUIET | MPG123_SKIP_ID3V2 | MPG123_NO_FRANKENSTEIN, 0);
    // Junk between frames is skipped however long it is; our allowance bounds it instead.
    mpg123_param(mpg_, MPG123_RESYNC_LIMIT, -1, 0);
    // A seek decodes so many frames before the target first: the bit reservoir of a frame may
    // reach back 511 bytes, which at the lowest bit rates spans that many frames.
    mpg123_param(mpg_, MPG123_PREFRAMES, kFramesBeforeSeek, 0);
    mpg123_format_none(mpg_);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mpg_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mpg_, &readStream, &seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(mpg_, this) != MPG123_OK)
        return NotPlayableText();

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mpg_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return input_.limitHit() ? NoSoundFoundInTimeText() : NotPlayableText();
    format_ = OutputFormatFor(static_cast<int>(rate), channels);

    // The exact length: a header that counts the frames gives it; otherwise the frames are
    // counted (their headers read) while the open's time allows.
    if (!countedFrames_) {
        const bool scanned = mpg123_scan(mpg_) == MPG123_OK && !input_.limitHit();
        input_.clearLimitHit();
        if (!scanned && mpg123_seek(mpg_, 0, SEEK_SET) < 0)
            return NoSoundFoundInTimeText();
        lengthEstimated_ = !scanned;
    }
    length_ = std::max<std::int64_t>(0, mpg123_length(mpg_));
    input_.setDeadline(FileInput::Clock::time_point::max()); // playing takes its time
    return {};
}

std::int64_t Mpg123Source::read(std::int16_t* out, std::int64_t frames) {
    const std::size_t frameBytes = static_cast<std::size_t>(format_.bytesPerFrame());
    std::int64_t done = 0;
    while (done < frames && !ended_) {
        input_.markAllowance(kMaxBytesWithoutSound);
        std::size_t got = 0;
        const int r = mpg123_read(mpg_, out + done * format_.channels,
                                  static_cast<std::size_t>(frames - done) * frameBytes, &got);
        done += static_cast<std::int64_t>(got / frameBytes);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mpg_, &rate, &channels, &encoding);
            if (!(OutputFormatFor(static_cast<int>(rate), channels) == format_))
                ended_ = true; // a stream that changes its format ends there
        } else if (r != MPG123_OK) {
            ended_ = true; // MPG123_DONE at the end, or the file cannot be read further
        }
    }
    countRead(done, frames);
    return done;
}

bool Mpg123Source::seek(std::int64_t frame) {
    frame = startSeek(frame);
    ended_ = mpg123_seek(mpg_, frame, SEEK_SET) < 0;
    if (ended_) {
        qCDebug(lcAudio) << "mpg123 source: cannot seek to frame" << frame;
        return false;
    }
    position_ = frame;
    return true;
}

} // namespace audio
