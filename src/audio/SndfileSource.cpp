/*
 * Decodes WAV, RIFX and RF64 files through libsndfile's virtual I/O, whose callbacks read the
 * track through input_. open() checks the 12-byte head, notes a zero data size to patch for RIFF
 * files, then lets libsndfile parse from byte 0 and decides how frames come out. If the file is
 * mono or stereo with integer samples, gains_ stays empty and read() takes 16-bit frames straight.
 * Otherwise read() mixes float blocks by gains_. setUpMix() needs file_ already open, because it
 * asks libsndfile for the channel map. A failed seek() blocks reads until a later seek succeeds.
 */
#include "audio/SndfileSource.h"

#include "audio/AudioLog.h"
#include "audio/SourceRules.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

// Frames mixed per pass; block_ holds this many frames of every file channel as floats.
constexpr std::int64_t kMixBlockFrames = 1024;

// Chunks looked at before the data chunk, at most.
constexpr int kMaxChunksBeforeData = 64;

// Whether `head` (the first 12 bytes) begins a WAV file.
bool looksLikeWav(const char* head) {
    // Bytes 4 to 7 (the RIFF size) are not checked; only the two tags matter.
    return (std::memcmp(head, "RIFF", 4) == 0 || std::memcmp(head, "RIFX", 4) == 0 ||
            std::memcmp(head, "RF64", 4) == 0) &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Left and right gain of a channel at `position` (SF_CHANNEL_MAP_*).
std::pair<float, float> gainsOf(int position) {
    // 1/√2 on each side: 0.707² + 0.707² = 1, so a centred channel keeps its power.
    constexpr float kHalfPower = 0.70710678f;
    switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return {1.0f, 0.0f};
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return {0.0f, 1.0f};
    case SF_CHANNEL_MAP_LFE: // the low-frequency channel is left out, as mixers usually do
    case SF_CHANNEL_MAP_AMBISONIC_B_X:
    case SF_CHANNEL_MAP_AMBISONIC_B_Y:
    case SF_CHANNEL_MAP_AMBISONIC_B_Z:
        return {0.0f, 0.0f};
    default: // centre channels, mono, and positions not known: both sides alike
        return {kHalfPower, kHalfPower};
    }
}

} // namespace

sf_count_t SndfileSource::fileLength(void* self) {
    return static_cast<SndfileSource*>(self)->input_.size();
}

sf_count_t SndfileSource::seekFile(sf_count_t offset, int whence, void* self) {
    return static_cast<SndfileSource*>(self)->input_.seek(offset, whence);
}

// Overlays sizeBytes_ on the four bytes at sizeAt_ wherever a read covers them. With sizeAt_ = 40,
// a read of 8 bytes from 36 patches buffer[4..7]. A read from 42 gets at = -2, -1, 0, 1, so only
// bytes 2 and 3 of the size are patched.
sf_count_t SndfileSource::readFile(void* buffer, sf_count_t count, void* self) {
    auto& source = *static_cast<SndfileSource*>(self);
    const std::int64_t from = source.input_.position();
    // libsndfile takes a short count for the end of the file; a failed read ends it too.
    const std::int64_t got = std::max<std::int64_t>(0, source.input_.read(buffer, count));
    // The data size a recorder never wrote, as the file's size gives it.
    if (source.sizeAt_ >= 0) {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        for (int i = 0; i < 4; ++i) {
            const std::int64_t at = source.sizeAt_ + i - from;
            if (at >= 0 && at < got)
                bytes[at] = source.sizeBytes_[i];
        }
    }
    return got;
}

// Opened for reading only: a write takes no bytes.
sf_count_t SndfileSource::writeFile(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t SndfileSource::tellFile(void* self) {
    return static_cast<SndfileSource*>(self)->input_.position();
}

// Walks chunks from byte 12. It gives up after 64 chunks, or on a short header, or when the data
// chunk declares a size, or when no bytes follow the data chunk. Example: a 16-byte fmt chunk at
// 12 puts the next header at 36. A data chunk there declaring 0 in a 1000-byte file gives rest =
// 956 and sizeAt_ = 40.
void SndfileSource::findUnwrittenDataSize() {
    std::int64_t at = 12;
    for (int i = 0; i < kMaxChunksBeforeData; ++i) {
        std::uint8_t chunk[8];
        input_.seek(at, SEEK_SET);
        if (input_.read(chunk, 8) != 8)
            return;
        // Little-endian, which is why open() calls this only for RIFF. The top byte is widened to
        // uint32 so the shift by 24 stays unsigned.
        const std::uint32_t size =
            chunk[4] | (chunk[5] << 8) | (chunk[6] << 16) | (std::uint32_t{chunk[7]} << 24);
        if (std::memcmp(chunk, "data", 4) == 0) {
            const std::int64_t rest = input_.size() - (at + 8);
            if (size != 0 || rest <= 0)
                return;
            // Capped so that the patched size fits in 32 bits.
            const auto written =
                static_cast<std::uint32_t>(std::min<std::int64_t>(rest, 0xFFFFFFF0));
            for (int b = 0; b < 4; ++b)
                sizeBytes_[b] = static_cast<std::uint8_t>(written >> (8 * b));
            sizeAt_ = at + 4;
            return;
        }
        // An odd-sized chunk is followed by one pad byte.
        at += 8 + size + (size & 1);
    }
}

SndfileSource::~SndfileSource() {
    if (file_)
        sf_close(file_);
}

QString SndfileSource::open(const TrackFile& file) {
    if (QString error = input_.open(file); !error.isEmpty())
        return error;
    char head[12];
    if (input_.read(head, sizeof head) != sizeof head || !looksLikeWav(head))
        return NotPlayableText();
    // The parse at open is bounded in time and bytes. Both limits are lifted once the file is
    // accepted.
    input_.setDeadline(FileInput::Clock::now() + kOpenBudget);
    input_.markAllowance(kMaxBytesWithoutSound);
    if (std::memcmp(head, "RIFF", 4) == 0)
        findUnwrittenDataSize();
    // findUnwrittenDataSize() moved the position, and libsndfile expects to begin at byte 0.
    input_.seek(0, SEEK_SET);

    SF_VIRTUAL_IO io{&fileLength, &seekFile, &readFile, &writeFile, &tellFile};
    SF_INFO info{};
    file_ = sf_open_virtual(&io, SFM_READ, &info, this);
    if (!file_) {
        qCDebug(lcAudio).noquote() << "sndfile source:" << sf_strerror(nullptr);
        // When the bound cut the parse short, the file is reported as silent in time rather than
        // unplayable.
        return input_.limitHit() ? NoSoundFoundInTimeText() : NotPlayableText();
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64)
        return NotPlayableText();
    if (QString error = OutsidePlayableLimits(info.samplerate, info.channels); !error.isEmpty())
        return error;
    // OutsidePlayableLimits lets a rate of 0 or below through, so it is caught here.
    if (info.channels < 1 || info.samplerate <= 0)
        return QStringLiteral("it holds no sound that can be decoded");
    format_ = OutputFormatFor(info.samplerate, info.channels);
    // OutputFormatFor puts 48000 in place of a rate outside 8 kHz to 192 kHz. For example, a 4000
    // Hz file yields 48000 ≠ 4000 and is refused.
    if (format_.rate != info.samplerate) // FFmpeg's source converts the rate
        return QStringLiteral("its sample rate of %1 Hz needs converting").arg(info.samplerate);
    fileChannels_ = info.channels;
    length_ = std::max<sf_count_t>(0, info.frames);
    // More than two channels are mixed down; float samples are converted here too, where 1.0
    // is full scale and what lies beyond is clipped (libsndfile would scale them to the peak).
    const int sub = info.format & SF_FORMAT_SUBMASK;
    // Mono and stereo integer files leave gains_ empty and are read as shorts directly.
    if (fileChannels_ > 2 || sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE)
        setUpMix(fileChannels_);
    input_.setDeadline(FileInput::Clock::time_point::max()); // playing takes its time
    input_.markAllowance(INT64_MAX);                         // every byte of a WAV is sound
    return {};
}

// gains_[c * outs + k] is file channel c's gain into output channel k. For one or two channels
// this is the identity, which only turns floats into shorts.
void SndfileSource::setUpMix(int channels) {
    block_.resize(static_cast<std::size_t>(kMixBlockFrames * channels));
    if (channels <= 2) { // each channel as it is
        gains_ = channels == 1 ? std::vector{1.0f} : std::vector{1.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    std::vector<int> map(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
    // The file's own channel positions, when it gives them.
    const bool mapped = sf_command(file_, SFC_GET_CHANNEL_MAP_INFO, map.data(),
                                   static_cast<int>(map.size() * sizeof(int))) == SF_TRUE;
    // Without a mask, the first 8 channels lie in the usual order of WAV files.
    static constexpr int kUsualOrder[] = {SF_CHANNEL_MAP_FRONT_LEFT,
                                          SF_CHANNEL_MAP_FRONT_RIGHT,
                                          SF_CHANNEL_MAP_FRONT_CENTER,
                                          SF_CHANNEL_MAP_LFE,
                                          SF_CHANNEL_MAP_REAR_LEFT,
                                          SF_CHANNEL_MAP_REAR_RIGHT,
                                          SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
                                          SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER};
    gains_.assign(static_cast<std::size_t>(channels) * 2, 0.0f);
    float sumLeft = 0;
    float sumRight = 0;
    for (int c = 0; c < channels; ++c) {
        std::pair<float, float> g;
        if (mapped)
            g = gainsOf(map[static_cast<std::size_t>(c)]);
        else if (channels <= 8)
            g = gainsOf(kUsualOrder[c]);
        else
            g = c % 2 == 0 ? std::pair(1.0f, 0.0f) : std::pair(0.0f, 1.0f);
        gains_[static_cast<std::size_t>(c) * 2] = g.first;
        gains_[static_cast<std::size_t>(c) * 2 + 1] = g.second;
        sumLeft += g.first;
        sumRight += g.second;
    }
    // A file made only of LFE or ambisonic channels would otherwise mix to silence.
    if (sumLeft + sumRight <= 0) { // nothing placed anywhere: every channel to both sides
        std::fill(gains_.begin(), gains_.end(), 1.0f);
        sumLeft = sumRight = static_cast<float>(channels);
    }
    // Channels at full scale together never clip.
    const float scale = 1.0f / std::max({sumLeft, sumRight, 1.0f});
    for (float& g : gains_)
        g *= scale;
}

std::int64_t SndfileSource::read(std::int16_t* out, std::int64_t frames) {
    std::int64_t done = 0;
    // Set by a failed seek: nothing is read until a seek succeeds.
    if (failed_) {
        return 0;
    } else if (gains_.empty()) {
        done = std::max<sf_count_t>(0, sf_readf_short(file_, out, frames));
    } else {
        const auto channels = static_cast<std::size_t>(fileChannels_);
        const auto outs = static_cast<std::size_t>(format_.channels);
        while (done < frames) {
            const sf_count_t want = std::min(kMixBlockFrames, frames - done);
            const sf_count_t got = sf_readf_float(file_, block_.data(), want);
            if (got <= 0)
                break;
            for (sf_count_t f = 0; f < got; ++f) {
                const float* in = block_.data() + static_cast<std::size_t>(f) * channels;
                std::int16_t* o = out + (done + f) * format_.channels;
                for (std::size_t k = 0; k < outs; ++k) {
                    float sum = 0;
                    for (std::size_t c = 0; c < channels; ++c)
                        sum += in[c] * gains_[c * outs + k];
                    // 1.0 maps to 32768 and is clamped to 32767; sums beyond ±1.0 clip.
                    o[k] = static_cast<std::int16_t>(
                        std::lrint(std::clamp(sum * 32768.0f, -32768.0f, 32767.0f)));
                }
            }
            done += got;
            // A short read means the end of the file, so no further block is asked for.
            if (got < want)
                break;
        }
    }
    countRead(done, frames);
    return done;
}

bool SndfileSource::seek(std::int64_t frame) {
    frame = startSeek(frame);
    // Set on every seek, so a successful seek clears an earlier failure.
    failed_ = sf_seek(file_, frame, SEEK_SET) < 0;
    if (failed_) {
        qCDebug(lcAudio) << "sndfile source: cannot seek to frame" << frame;
        return false;
    }
    // Only a successful seek moves position_.
    position_ = frame;
    return true;
}

} // namespace audio
