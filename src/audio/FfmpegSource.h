#pragma once
// The source for every file FFmpeg decodes (MP3, WAV, WMA, FLAC, ...): libavformat demuxes,
// libavcodec decodes the best audio stream, libswresample turns it into our PCM layout at the
// stream's own rate (mono stays mono, more than two channels are mixed down to stereo; rates
// the sound server does not take are resampled to 48 kHz).
//
// It lives in a module of its own (libtovix_ffmpeg.so), loaded by the audio module on the first
// file that the MP3 and WAV sources refuse, so that playing those never maps FFmpeg's many
// libraries.
//
// Bounds, whatever the file claims (SourceRules.h): open() ends within a fraction of a second
// (FileInput's deadline); reading never gathers more than a few frames; a stream of no sound
// ends after 16 MB of input.
// The length comes from the header, else from the bit rate and the size (an estimate that
// grows when the sound runs on past it, and becomes exact at the end of the track).
#include "audio/FileSource.h"

#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace audio {

class FfmpegSource final : public FileSource {
public:
    FfmpegSource();
    ~FfmpegSource() override;
    FfmpegSource(const FfmpegSource&) = delete;
    FfmpegSource& operator=(const FfmpegSource&) = delete;

    QString open(const TrackFile& file) override;
    std::int64_t read(std::int16_t* out, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    QString openDecoder();
    // FFmpeg's reads and seeks, through input_.
    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekInput(void* opaque, std::int64_t offset, int whence);
    bool rewindDemuxer(std::int64_t frame);
    // Decodes until at least one more frame is pending; false at the end of the track.
    bool decodeMore();
    bool convert(AVFrame* frame);
    bool setUpResampler(const AVFrame* frame);
    std::int64_t framePosition(const AVFrame* frame) const;

    AVIOContext* avio_ = nullptr; // FFmpeg's view of input_
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    SwrContext* swr_ = nullptr;
    int swrInFormat_ = -1; // what swr_ was set up for: sample format, rate, channels, mask
    int swrInRate_ = 0;
    int swrInChannels_ = 0;
    std::uint64_t swrInMask_ = 0;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    std::int64_t startPts_ = 0;    // the stream's first timestamp, in its time base
    std::int64_t packetsSent_ = 0; // packets of our stream given to the decoder

    std::vector<std::int16_t> pending_; // decoded samples not read yet
    std::size_t pendingPos_ = 0;        // samples of pending_ already read
    std::int64_t seekTarget_ = -1;      // frames; set by seek() until the first decoded frame
    std::int64_t skip_ = 0;             // frames still to drop to land exactly on the target
    bool demuxEnded_ = false;
    bool ended_ = false;
};

} // namespace audio
