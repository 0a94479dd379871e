#include "audio/FfmpegSource.h"

#include "audio/AudioLog.h"
#include "audio/SourceRules.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace audio {

namespace {

// So many undecodable packets in a row end the track (a damaged or mislabelled file).
constexpr int kMaxBadPacketsInARow = 200;
constexpr int kInputBufferBytes = 64 * 1024;

QString avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// A file's header may claim a block of any size (a tag of 800 MB in a file of 50 bytes), and
// FFmpeg reserves what a header claims before it reads it. No single block of FFmpeg's may be
// larger than this, so such a claim refuses the file instead of reserving the memory; the
// largest real block of an audio file, an embedded picture, is far below it.
constexpr std::size_t kMaxFfmpegBlockBytes = 128 * 1024 * 1024;

// Once per process: FFmpeg's block limit, and its messages (on stderr by default) sent to our
// debug category instead.
void setUpFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_max_alloc(kMaxFfmpegBlockBytes);
        av_log_set_callback([](void* avcl, int level, const char* fmt, va_list args) {
            if (level > AV_LOG_WARNING || !lcAudio().isDebugEnabled())
                return;
            char line[1024];
            int prefix = 1;
            av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
            qCDebug(lcAudio, "ffmpeg: %s", line);
        });
    });
}

} // namespace

FfmpegSource::FfmpegSource() = default;

FfmpegSource::~FfmpegSource() {
    swr_free(&swr_);
    avcodec_free_context(&dec_);
    avformat_close_input(&fmt_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    if (avio_) {
        av_freep(&avio_->buffer);
        avio_context_free(&avio_);
    }
}

int FfmpegSource::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& input = *static_cast<FileInput*>(opaque);
    const std::int64_t n = input.read(buffer, size);
    if (n < 0)
        return input.limitHit() ? AVERROR_EXIT : AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

std::int64_t FfmpegSource::seekInput(void* opaque, std::int64_t offset, int whence) {
    auto& input = *static_cast<FileInput*>(opaque);
    if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE)
        return input.size();
    const std::int64_t at = input.seek(offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(EINVAL) : at;
}

QString FfmpegSource::open(const TrackFile& file) {
    setUpFfmpeg();
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    fmt_ = avformat_alloc_context();
    if (!packet_ || !frame_ || !fmt_)
        return QStringLiteral("out of memory");
    if (QString error = input_.open(file); !error.isEmpty())
        return error;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kInputBufferBytes));
    if (buffer)
        avio_ = avio_alloc_context(buffer, kInputBufferBytes, 0, &input_, &readPacket, nullptr,
                                   &seekInput);
    if (!avio_) {
        av_free(buffer);
        return QStringLiteral("out of memory");
    }
    // Everything FFmpeg reads comes through our reader, which ends every read past the
    // deadline; the interrupt callback stops the loops that do not read.
    input_.setDeadline(FileInput::Clock::now() + kOpenBudget);
    // Probing reads no more than that either: a parser that finds no frame gathers all it reads.
    input_.markAllowance(kMaxBytesWithoutSound);
    fmt_->pb = avio_;
    fmt_->interrupt_callback.callback = [](void* input) {
        return static_cast<FileInput*>(input)->expired() ? 1 : 0;
    };
    fmt_->interrupt_callback.opaque = &input_;
    const auto refused = [&] {
        return input_.limitHit() ? NoSoundFoundInTimeText() : NotPlayableText();
    };

    // The name goes along for the format's guess by extension; the bytes come from input_.
    int r = avformat_open_input(&fmt_, file.path().constData(), nullptr, nullptr);
    if (r < 0) // whatever else the probe or the header reader says: not something we play
        return refused();

    // Most demuxers know the codec and the length from the header alone; probing packets is
    // slow (the total duration opens every row), so only do it when either is missing. The
    // rate and channels come from the first decoded frame anyway.
    const auto complete = [this] {
        const int best = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (best < 0)
            return false;
        const AVStream* st = fmt_->streams[best];
        return st->codecpar->codec_id != AV_CODEC_ID_NONE &&
               (st->duration > 0 || fmt_->duration > 0);
    };
    if (!complete()) {
        r = avformat_find_stream_info(fmt_, nullptr);
        if (r < 0)
            return refused();
    }
    stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream_ < 0)
        return input_.limitHit() ? NoSoundFoundInTimeText()
                                 : QStringLiteral("it holds no sound that can be played");
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        fmt_->streams[i]->discard =
            static_cast<int>(i) == stream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream* st = fmt_->streams[stream_];
    if (QString error =
            OutsidePlayableLimits(st->codecpar->sample_rate, st->codecpar->ch_layout.nb_channels);
        !error.isEmpty())
        return error;

    if (QString error = openDecoder(); !error.isEmpty())
        return error;

    startPts_ = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    // The length in the stream's time base: as the header says, or as the bit rate and the
    // size give it (then only an estimate, made exact when the track is played to its end).
    std::int64_t duration = st->duration;
    if (duration <= 0 && fmt_->duration > 0)
        duration = av_rescale_q(fmt_->duration, AV_TIME_BASE_Q, st->time_base);
    else if (duration > 0 && st->codecpar->codec_id == AV_CODEC_ID_MP3 && startPts_ > 0)
        duration -= startPts_; // an MP3's duration counts the encoder delay the decoder skips
    lengthEstimated_ =
        duration <= 0 || fmt_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;

    // Decode the first frame now: it gives the format, and a file that yields no sound is
    // refused here, not at Play.
    const std::int64_t dataStart = avio_tell(fmt_->pb);
    if (!decodeMore() || format_.rate <= 0) {
        if (input_.limitHit())
            return NoSoundFoundInTimeText();
        // A header that describes plain samples, and not a single packet of them (a WAV of
        // no samples): an empty track, which plays and ends at once.
        const AVCodecParameters* par = st->codecpar;
        if (packetsSent_ == 0 && av_get_exact_bits_per_sample(par->codec_id) > 0 &&
            par->sample_rate > 0 && par->ch_layout.nb_channels > 0) {
            format_ = OutputFormatFor(par->sample_rate, par->ch_layout.nb_channels);
            length_ = 0;
            lengthEstimated_ = false;
            input_.setDeadline(FileInput::Clock::time_point::max());
            return {};
        }
        return QStringLiteral("it holds no sound that can be decoded");
    }
    if (duration > 0) {
        length_ = std::max<std::int64_t>(
            0, av_rescale_q(duration, st->time_base, AVRational{1, format_.rate}));
    } else {
        // No header length and no bit rate: the bytes the first frame took, scaled to the
        // file's size.
        const std::int64_t took = avio_tell(fmt_->pb) - dataStart;
        const std::int64_t rest = input_.size() - dataStart;
        const auto frames = static_cast<std::int64_t>(pending_.size() / format_.channels);
        length_ = took > 0 && rest > 0 ? av_rescale(frames, rest, took) : frames;
    }
    input_.setDeadline(FileInput::Clock::time_point::max()); // playing takes its time
    return {};
}

QString FfmpegSource::openDecoder() {
    const AVCodecParameters* par = fmt_->streams[stream_]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return QStringLiteral("there is no decoder for its sound (%1)")
            .arg(QString::fromUtf8(avcodec_get_name(par->codec_id)));
    dec_ = avcodec_alloc_context3(codec);
    if (!dec_ || avcodec_parameters_to_context(dec_, par) < 0)
        return QStringLiteral("out of memory");
    dec_->thread_count = 1;
    dec_->pkt_timebase = fmt_->streams[stream_]->time_base;
    if (const int r = avcodec_open2(dec_, codec, nullptr); r < 0)
        return QStringLiteral("its sound cannot be decoded (%1)").arg(avError(r));
    return {};
}

bool FfmpegSource::rewindDemuxer(std::int64_t frame) {
    const AVStream* st = fmt_->streams[stream_];
    const std::int64_t ts =
        startPts_ +
        (frame > 0 ? av_rescale_q(frame, AVRational{1, format_.rate}, st->time_base) : 0);
    int r = av_seek_frame(fmt_, stream_, ts, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
        r = avformat_seek_file(fmt_, stream_, INT64_MIN, ts, INT64_MAX, 0);
    if (dec_)
        avcodec_flush_buffers(dec_);
    demuxEnded_ = false;
    ended_ = false;
    return r >= 0;
}

bool FfmpegSource::seek(std::int64_t frame) {
    frame = startSeek(frame);
    avio_->error = 0; // what a limit hit left in the context
    pending_.clear();
    pendingPos_ = 0;
    skip_ = 0;
    if (swr_)
        swr_init(swr_); // drop what the converter still holds
    if (!rewindDemuxer(frame)) {
        qCDebug(lcAudio) << "ffmpeg source: cannot seek to frame" << frame;
        ended_ = true;
        return false;
    }
    seekTarget_ = frame;
    position_ = frame;
    return true;
}

std::int64_t FfmpegSource::read(std::int16_t* out, std::int64_t frames) {
    const auto channels = static_cast<std::size_t>(format_.channels);
    std::int64_t done = 0;
    while (done < frames) {
        if (pendingPos_ == pending_.size()) {
            pending_.clear();
            pendingPos_ = 0;
            if (!decodeMore())
                break;
        }
        const auto available =
            static_cast<std::int64_t>((pending_.size() - pendingPos_) / channels);
        const std::int64_t take = std::min(available, frames - done);
        std::memcpy(out + done * format_.channels, pending_.data() + pendingPos_,
                    static_cast<std::size_t>(take) * channels * sizeof(std::int16_t));
        pendingPos_ += static_cast<std::size_t>(take) * channels;
        done += take;
    }
    countRead(done, frames);
    return done;
}

bool FfmpegSource::decodeMore() {
    input_.markAllowance(kMaxBytesWithoutSound);
    int badInARow = 0;
    const std::size_t before = pending_.size();
    while (!ended_) {
        int r = avcodec_receive_frame(dec_, frame_);
        if (r == 0) {
            const bool ok = convert(frame_);
            av_frame_unref(frame_);
            if (!ok) {
                ended_ = true;
                break;
            }
            badInARow = 0;
            if (pending_.size() > before)
                return true;
            continue; // the whole frame lay before a seek target
        }
        if (r == AVERROR_EOF) {
            ended_ = true;
            break;
        }
        if (r != AVERROR(EAGAIN) && ++badInARow > kMaxBadPacketsInARow) {
            ended_ = true;
            break;
        }
        if (demuxEnded_) {
            if (avcodec_send_packet(dec_, nullptr) < 0) // already draining: nothing more comes
                ended_ = true;
            continue;
        }
        r = av_read_frame(fmt_, packet_);
        if (r < 0) { // the end of the file, or it cannot be read any further
            demuxEnded_ = true;
            avcodec_send_packet(dec_, nullptr);
            continue;
        }
        if (packet_->stream_index == stream_) {
            ++packetsSent_;
            r = avcodec_send_packet(dec_, packet_);
            if (r < 0 && r != AVERROR(EAGAIN) && ++badInARow > kMaxBadPacketsInARow)
                ended_ = true;
        }
        av_packet_unref(packet_);
    }
    return pending_.size() > before;
}

bool FfmpegSource::setUpResampler(const AVFrame* frame) {
    AVChannelLayout in{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, std::max(1, frame->ch_layout.nb_channels));
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
        return false;
    AVChannelLayout out{};
    av_channel_layout_default(&out, format_.channels);
    swr_free(&swr_);
    const int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, format_.rate, &in,
                                      static_cast<AVSampleFormat>(frame->format),
                                      frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (r < 0 || swr_init(swr_) < 0) {
        qCDebug(lcAudio) << "ffmpeg source: cannot convert the decoded sound";
        return false;
    }
    swrInFormat_ = frame->format;
    swrInRate_ = frame->sample_rate;
    swrInChannels_ = frame->ch_layout.nb_channels;
    swrInMask_ = frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    return true;
}

std::int64_t FfmpegSource::framePosition(const AVFrame* frame) const {
    const std::int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q(pts - startPts_, fmt_->streams[stream_]->time_base,
                        AVRational{1, format_.rate});
}

bool FfmpegSource::convert(AVFrame* frame) {
    if (frame->sample_rate <= 0 || frame->nb_samples <= 0)
        return true; // nothing in it
    if (!OutsidePlayableLimits(frame->sample_rate, frame->ch_layout.nb_channels).isEmpty())
        return false;      // a stream that changes to what cannot be played ends there
    if (format_.rate <= 0) // the first frame decides the format of the whole track
        format_ = OutputFormatFor(frame->sample_rate, frame->ch_layout.nb_channels);
    const std::uint64_t mask =
        frame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame->ch_layout.u.mask : 0;
    if (!swr_ || frame->format != swrInFormat_ || frame->sample_rate != swrInRate_ ||
        frame->ch_layout.nb_channels != swrInChannels_ || mask != swrInMask_) {
        if (!setUpResampler(frame))
            return false;
    }

    // After a seek, the first decoded frame tells how far before the target the demuxer
    // landed; that many frames are dropped so that reading resumes exactly at the target.
    if (seekTarget_ >= 0) {
        const std::int64_t at = framePosition(frame);
        skip_ = at >= 0 ? std::max<std::int64_t>(0, seekTarget_ - at) : 0;
        seekTarget_ = -1;
    }

    const int room = swr_get_out_samples(swr_, frame->nb_samples);
    if (room <= 0)
        return true;
    const std::size_t oldSize = pending_.size();
    pending_.resize(oldSize + static_cast<std::size_t>(room) * format_.channels);
    auto* outPtr = reinterpret_cast<std::uint8_t*>(pending_.data() + oldSize);
    const int got =
        swr_convert(swr_, &outPtr, room, const_cast<const std::uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    if (got < 0) {
        pending_.resize(oldSize);
        return false;
    }
    std::int64_t kept = got;
    std::size_t keepFrom = oldSize;
    if (skip_ > 0) {
        const std::int64_t drop = std::min<std::int64_t>(skip_, got);
        skip_ -= drop;
        kept -= drop;
        keepFrom += static_cast<std::size_t>(drop) * format_.channels;
    }
    if (keepFrom != oldSize)
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(oldSize),
                       pending_.begin() + static_cast<std::ptrdiff_t>(keepFrom));
    pending_.resize(oldSize + static_cast<std::size_t>(kept) * format_.channels);
    return true;
}

} // namespace audio
