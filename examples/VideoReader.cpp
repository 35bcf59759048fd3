/*
 * Decodes the video stream of a file into packed RGB frames of one fixed size, using FFmpeg. Open
 * finds the stream, starts its decoder and settles the frame size; each call of Next then hands
 * out one picture. Next asks the decoder first and feeds it a packet only when it wants more
 * input, since one packet need not yield exactly one frame. The other methods read the State that
 * Open made, so they may be called only after it succeeded.
 */
#include "examples/VideoReader.h"

#include "examples/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

// Owns the FFmpeg objects. The pointers start as null and the freeing functions accept null, so a
// State that Open left half built can be destroyed like a full one.
struct VideoReader::State {
  std::string path;
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  SwsContext* converter = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int streamIndex = -1;
  int width = 0, height = 0;
  bool draining = false;

  ~State() {
    avformat_close_input(&format);
    avcodec_free_context(&decoder);
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  bool Fail(const std::string& what, int status, std::string* error) {
    *error = what + " " + path + ": " + FfmpegErrorText(status);
    return false;
  }

  bool OpenDecoder(std::string* error) {
    const AVCodec* codec = nullptr;
    // Picks the stream and a decoder for it together; the result is negative if there is no video
    // or no decoder for it.
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) {
      *error = path + " holds no video that can be decoded";
      return false;
    }
    decoder = avcodec_alloc_context3(codec);
    // Brings over what the container knows of the stream, such as frame size and codec headers,
    // which the decoder needs before it is opened.
    avcodec_parameters_to_context(decoder, format->streams[streamIndex]->codecpar);
    decoder->thread_count = 0;  // as many as the decoder likes
    const int status = avcodec_open2(decoder, codec, nullptr);
    if (status < 0) return Fail("cannot open the decoder of", status, error);
    if (decoder->width <= 0 || decoder->height <= 0) {
      *error = path + " gives no frame size";
      return false;
    }
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return true;
  }

  // Feeds the decoder the next packet of the stream, or the end.
  int FeedDecoder() {
    for (;;) {
      const int status = av_read_frame(format, packet);
      if (status == AVERROR_EOF) {
        draining = true;
        // A null packet tells the decoder that the input has ended, after which it gives out the
        // frames it still holds back.
        return avcodec_send_packet(decoder, nullptr);
      }
      if (status < 0) return status;
      const bool ours = packet->stream_index == streamIndex;
      const int sent = ours ? avcodec_send_packet(decoder, packet) : 0;
      // The packet is reused for the next read, so its data is released here, for skipped streams
      // too; the decoder keeps its own reference to what it was sent.
      av_packet_unref(packet);
      if (ours) return sent;
    }
  }

  // Frames may change size within a stream: each is scaled to the first's.
  bool Convert(std::vector<unsigned char>* rgb, std::string* error) {
    // Returns the same converter while size and format stay alike; otherwise it frees the old one
    // and makes a new one, so the result must replace the stored pointer.
    converter = sws_getCachedContext(converter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                     width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!converter) {
      *error = "cannot convert the frames of " + path + " to RGB";
      return false;
    }
    rgb->resize(static_cast<size_t>(width) * height * 3);
    uint8_t* planes[1] = {rgb->data()};
    const int strides[1] = {3 * width};
    sws_scale(converter, frame->data, frame->linesize, 0, frame->height, planes, strides);
    av_frame_unref(frame);
    return true;
  }
};

VideoReader::VideoReader() = default;
// Stands after the definition of State because destroying the std::unique_ptr needs the complete
// type.
VideoReader::~VideoReader() = default;

bool VideoReader::Open(const std::string& path, std::string* error, int width, int height) {
  // Opening again drops the earlier State, which closes the file it held.
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.path = path;
  int status = avformat_open_input(&s.format, path.c_str(), nullptr, nullptr);
  if (status < 0) return s.Fail("cannot read", status, error);
  status = avformat_find_stream_info(s.format, nullptr);
  if (status < 0) return s.Fail("cannot read the streams of", status, error);
  if (!s.OpenDecoder(error)) return false;
  // A size is used only if both numbers are positive; otherwise frames keep the decoder's size.
  const bool scaled = width > 0 && height > 0;
  s.width = scaled ? width : s.decoder->width;
  s.height = scaled ? height : s.decoder->height;
  return true;
}

int VideoReader::Width() const { return state_->width; }
int VideoReader::Height() const { return state_->height; }

// The result has a positive numerator and denominator, so FrameCountHint can invert it. The
// average rate comes first, then the stream's base rate, then 30.
AVRational VideoReader::FrameRate() const {
  const AVStream* stream = state_->format->streams[state_->streamIndex];
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) return stream->avg_frame_rate;
  if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) return stream->r_frame_rate;
  return AVRational{30, 1};
}

int64_t VideoReader::FrameCountHint() const {
  const AVStream* stream = state_->format->streams[state_->streamIndex];
  if (stream->nb_frames > 0) return stream->nb_frames;
  // Converts the duration into units of one frame: 5000 ticks of 1/1000 s at 30 frames a second
  // give 150. An unknown duration is negative in FFmpeg and fails the test above.
  if (stream->duration > 0) return av_rescale_q(stream->duration, stream->time_base, av_inv_q(FrameRate()));
  // Matroska states only the whole file's duration.
  if (state_->format->duration > 0)
    return av_rescale_q(state_->format->duration, AV_TIME_BASE_Q, av_inv_q(FrameRate()));
  // Zero stands for an unknown count.
  return 0;
}

bool VideoReader::HasAudio() const {
  return av_find_best_stream(state_->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
}

// False with an empty *error means the end of the video; false with a text means a failure. That
// is why the error is cleared first.
bool VideoReader::Next(std::vector<unsigned char>* rgb, std::string* error) {
  State& s = *state_;
  error->clear();
  for (;;) {
    const int status = avcodec_receive_frame(s.decoder, s.frame);
    if (status == 0) return s.Convert(rgb, error);
    if (status == AVERROR_EOF) return false;
    if (status != AVERROR(EAGAIN)) return s.Fail("cannot decode", status, error);
    // The end has already been sent, so there is nothing left to feed.
    if (s.draining) return false;
    const int fed = s.FeedDecoder();
    if (fed < 0 && fed != AVERROR(EAGAIN) && fed != AVERROR_EOF) return s.Fail("cannot decode", fed, error);
  }
}
