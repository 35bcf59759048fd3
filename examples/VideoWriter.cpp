/*
 * Turns packed RGB frames into an encoded video that appears under its output name only when
 * complete. Open builds the State in a fixed order: container, encoder, stream, frame and
 * converter, then the temporary file and its header. Each Write converts one picture to the
 * encoder's pixel format, numbers it and passes it to Encode, which moves finished packets into
 * the container. Finish drains the encoder through the same Encode, writes the trailer, closes and
 * renames. Write and Finish use the State unchecked, so they need a successful Open first.
 */
#include "examples/VideoWriter.h"

#include <unistd.h>

#include <cstdio>

#include "examples/FfmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The hidden name the file is written under: ".name.partial-PID" beside it.
std::string TemporaryPath(const std::string& path) {
  // With process 4321, "out/clip.mp4" becomes "out/.clip.mp4.partial-4321", and a bare "clip.mp4"
  // becomes ".clip.mp4.partial-4321". Staying in the same folder keeps the final rename within one
  // file system.
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".partial-" + std::to_string(getpid());
}

// Asks for libx264 by name because a search by codec id returns whichever H.264 encoder is
// registered first. The result is null when even MPEG-4 is absent.
const AVCodec* FindEncoder() {
  if (const AVCodec* x264 = avcodec_find_encoder_by_name("libx264")) return x264;
  if (const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264)) return h264;
  return avcodec_find_encoder(AV_CODEC_ID_MPEG4);
}

bool Supports(const AVCodec* codec, AVPixelFormat format) {
  // An encoder without a format list is taken to accept 4:2:0 and nothing else. Otherwise the list
  // ends at AV_PIX_FMT_NONE.
  if (!codec->pix_fmts) return format == AV_PIX_FMT_YUV420P;
  for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f)
    if (*f == format) return true;
  return false;
}

// 4:2:0 as players expect it; an odd width or height cannot be subsampled by
// two, so such frames keep full chroma where the encoder allows it.
AVPixelFormat ChoosePixelFormat(const AVCodec* codec, int width, int height) {
  const bool even = width % 2 == 0 && height % 2 == 0;
  if (even && Supports(codec, AV_PIX_FMT_YUV420P)) return AV_PIX_FMT_YUV420P;
  if (Supports(codec, AV_PIX_FMT_YUV444P)) return AV_PIX_FMT_YUV444P;
  // Reached, for example, by 641 x 480 frames when the encoder lists only 4:2:0: its first format
  // is then taken, and avcodec_open2 decides whether the size is acceptable.
  return codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
}

// Visually near-lossless settings: the frames are the point of the file.
void SetQuality(const AVCodec* codec, AVCodecContext* context) {
  if (codec->id == AV_CODEC_ID_H264) {
    av_opt_set(context->priv_data, "preset", "fast", 0);
    av_opt_set(context->priv_data, "crf", "18", 0);
  } else {
    // Fixed-quantiser mode: global_quality is in lambda units, so quantiser 3 has to be multiplied
    // by FF_QP2LAMBDA.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 3;
  }
}

}  // namespace

// Owns every FFmpeg object of one output file. The pointers start null and are filled step by
// step, so the destructor can clean up after an Open that stopped at any point.
struct VideoWriter::State {
  std::string path, temporaryPath;
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  SwsContext* converter = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t nextPts = 0;
  bool fileOpen = false;
  bool finished = false;

  ~State() {
    // avformat_free_context does not close the file, so this must come first. fileOpen stays false
    // until avio_open succeeds, so a failed Open never removes a file it did not create.
    if (format && fileOpen) avio_closep(&format->pb);
    if (fileOpen && !finished) std::remove(temporaryPath.c_str());
    avformat_free_context(format);
    avcodec_free_context(&encoder);
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  // Sends frame (null: the end) to the encoder and writes every packet it
  // gives back.
  bool Encode(const AVFrame* input, std::string* error) {
    int status = avcodec_send_frame(encoder, input);
    while (status >= 0) {
      status = avcodec_receive_packet(encoder, packet);
      // EAGAIN means the encoder wants another frame before it gives more packets, EOF that it is
      // fully drained. Both are the normal way out, so a frame may yield no packet yet.
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
      if (status < 0) break;
      // The encoder counts in frames, while the muxer may have picked a finer unit in the header.
      // At 25 fps, time 50 in units of 1/25 becomes 25600 if the stream uses 1/12800.
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      status = av_interleaved_write_frame(format, packet);
    }
    *error = "cannot encode a frame of " + path + ": " + FfmpegErrorText(status);
    return false;
  }

  bool OpenEncoder(int width, int height, AVRational frameRate, std::string* error) {
    const AVCodec* codec = FindEncoder();
    if (!codec) {
      *error = "libavcodec has neither an H.264 nor an MPEG-4 encoder";
      return false;
    }
    encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = ChoosePixelFormat(codec, width, height);
    encoder->framerate = frameRate;
    // One tick lasts one frame, which lets Write use the plain frame number as its time.
    encoder->time_base = av_inv_q(frameRate);
    // Some containers keep the codec headers once, in the file header, instead of in the packets.
    // The flag has to be set before avcodec_open2, which produces those headers.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    SetQuality(codec, encoder);
    const int status = avcodec_open2(encoder, codec, nullptr);
    if (status < 0) {
      *error = std::string("cannot open the ") + codec->name + " encoder for " + std::to_string(width) + " x " +
               std::to_string(height) + ": " + FfmpegErrorText(status);
      return false;
    }
    stream = avformat_new_stream(format, nullptr);
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = frameRate;
    // Copied after the encoder is open, so that the codec headers it generated reach the
    // container.
    avcodec_parameters_from_context(stream->codecpar, encoder);
    return true;
  }

  bool AllocateFrame(std::string* error) {
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    frame->format = encoder->pix_fmt;
    frame->width = encoder->width;
    frame->height = encoder->height;
    converter = sws_getContext(encoder->width, encoder->height, AV_PIX_FMT_RGB24, encoder->width, encoder->height,
                               encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!frame || !packet || !converter || av_frame_get_buffer(frame, 0) < 0) {
      *error = "out of memory for the frames of " + path;
      return false;
    }
    return true;
  }
};

VideoWriter::VideoWriter() = default;
// Defined here because unique_ptr can only delete State where the type is complete.
VideoWriter::~VideoWriter() = default;

bool VideoWriter::Open(const std::string& path, int width, int height, AVRational frameRate, std::string* error) {
  // A second Open drops the previous State, and with it any unfinished temporary file.
  state_ = std::make_unique<State>();
  State& s = *state_;
  s.path = path;
  s.temporaryPath = TemporaryPath(path);
  // The container comes from the output name, not from the temporary one.
  if (avformat_alloc_output_context2(&s.format, nullptr, nullptr, path.c_str()) < 0 || !s.format) {
    *error = "cannot tell a video format from the name " + path + " (try .mp4 or .mkv)";
    return false;
  }
  // Comes before the file is created, so an unsupported size or a missing encoder leaves nothing
  // on disk.
  if (!s.OpenEncoder(width, height, frameRate, error) || !s.AllocateFrame(error)) return false;
  int status = avio_open(&s.format->pb, s.temporaryPath.c_str(), AVIO_FLAG_WRITE);
  if (status < 0) {
    *error = "cannot write " + path + ": " + FfmpegErrorText(status);
    return false;
  }
  // Set before the header is written, so that a failing header still gets the temporary file
  // removed.
  s.fileOpen = true;
  status = avformat_write_header(s.format, nullptr);
  if (status < 0) {
    *error = "cannot start " + path + ": " + FfmpegErrorText(status);
    return false;
  }
  return true;
}

bool VideoWriter::Write(const unsigned char* rgb, std::string* error) {
  State& s = *state_;
  // The encoder may still hold the previous picture's buffer. Without this, the conversion below
  // could overwrite a frame that is waiting to be encoded.
  if (av_frame_make_writable(s.frame) < 0) {
    *error = "out of memory for the frames of " + s.path;
    return false;
  }
  const uint8_t* planes[1] = {rgb};
  // Rows are expected without padding: a width of 641 means 1923 bytes per row.
  const int strides[1] = {3 * s.encoder->width};
  sws_scale(s.converter, planes, strides, 0, s.encoder->height, s.frame->data, s.frame->linesize);
  s.frame->pts = s.nextPts++;
  return s.Encode(s.frame, error);
}

bool VideoWriter::Finish(std::string* error) {
  State& s = *state_;
  // The encoder can be holding back frames, and their packets must be in the file before the
  // trailer.
  if (!s.Encode(nullptr, error)) return false;
  int status = av_write_trailer(s.format);
  // Closing flushes the last buffered bytes, so a write error shows up here, before the rename.
  if (status >= 0) status = avio_closep(&s.format->pb);
  if (status < 0) {
    *error = "cannot finish " + s.path + ": " + FfmpegErrorText(status);
    return false;
  }
  if (std::rename(s.temporaryPath.c_str(), s.path.c_str()) != 0) {
    *error = "cannot rename " + s.temporaryPath + " to " + s.path;
    return false;
  }
  // Reached only after the rename; on any earlier failure the flags still tell the destructor to
  // remove the temporary file.
  s.fileOpen = false;
  s.finished = true;
  return true;
}

// Empty before Open; after Finish the name is still available, since the encoder lives as long as
// the State.
std::string VideoWriter::EncoderName() const {
  return state_ && state_->encoder ? state_->encoder->codec->name : "";
}
