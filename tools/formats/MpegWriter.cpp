// MPEG-1 clips encoded with libavcodec and muxed with libavformat.
#include "tools/formats/MpegWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <filesystem>
#include <vector>

// Draws a clip's pictures, encodes them as MPEG-1 video, adds an optional MP2 sine tone and muxes
// both into one file. SWriter owns the FFmpeg objects and carries finished packets from an encoder
// to the muxer. WriteMpegClip opens the encoders before it writes the header, then alternates one
// picture with the sound that belongs to it, and finally flushes the encoders before the trailer.
// One frame and one packet are reused for both streams. The test pattern stands in when the clip
// brings no picture function.
void MpegTestPattern(const SMpegClip& clip, int frame, uint32_t* pixels) {
  const int barWidth = std::max(2, clip.width / 8);
  // Multiplying before dividing keeps the steps even: at 160 wide with 25 frames, frame 10 puts
  // the bar at 64. The remainder brings the bar back to the left for frames past the last.
  const int barX = (frame * clip.width / std::max(1, clip.frames)) % clip.width;
  for (int y = 0; y < clip.height; ++y)
    for (int x = 0; x < clip.width; ++x) {
      uint32_t c = x < clip.width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
      if (x >= barX && x < barX + barWidth)
        c = 0xFFFFFFFFu;
      pixels[y * clip.width + x] = c;
    }
}

namespace {

// Everything starts as null, so the destructor can run after any step. The two streams belong to
// the format context and are not freed on their own; error is borrowed from the caller.
struct SWriter {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::string* error = nullptr;

  ~SWriter() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // Freeing the context does not close the file, so it is closed first, while the context can
      // still be reached.
      if (format->pb)
        avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
  // Returns false so that a caller can record the reason and leave in one statement. A later call
  // replaces the text: inside the picture loop the caller's "encode picture" takes the place of
  // Drain's "write packet".
  bool Fail(const char* what) {
    if (error)
      *error = what;
    return false;
  }
  // One frame sent may yield no packet or several, so this reads until the encoder has none to
  // give, which is the normal end and not a failure.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    while (avcodec_receive_packet(codec, packet) >= 0) {
      // Encoder and stream count time in different units, and the muxer may choose the stream's
      // when the header is written. With a stream unit of 1/90000 s, picture 1 at 25 per second
      // becomes 3600.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, ready for the next
      // round.
      if (av_interleaved_write_frame(format, packet) < 0)
        return Fail("write packet");
    }
    return true;
  }
};

}  // namespace

// The order of steps matters: encoder settings, opening, stream parameters, file, header, frames,
// flush, trailer. framesPerSecond must be above zero, as sample counts are divided by it.
bool WriteMpegClip(const std::string& path, const SMpegClip& clip, std::string* error) {
  // The muxer's advice about buffer sizes for disc formats is noise here.
  av_log_set_level(AV_LOG_ERROR);
  SWriter w;
  w.error = error;
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to make. The error code keeps a failure here from
  // throwing; a folder that is still missing shows up when the file is opened.
  if (!parent.empty())
    std::filesystem::create_directories(parent, ec);
  // The format is named outright, so the extension of the path does not choose the container.
  if (avformat_alloc_output_context2(&w.format, nullptr, "mpeg", path.c_str()) < 0 || !w.format)
    return w.Fail("output context");
  const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  if (!videoCodec)
    return w.Fail("no MPEG-1 encoder");
  w.videoStream = avformat_new_stream(w.format, nullptr);
  w.video = avcodec_alloc_context3(videoCodec);
  w.video->width = clip.width;
  w.video->height = clip.height;
  // One tick is one picture, which lets the loop use the picture index as its time stamp.
  w.video->time_base = AVRational{1, clip.framesPerSecond};
  w.video->framerate = AVRational{clip.framesPerSecond, 1};
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  w.video->gop_size = 12;
  w.video->max_b_frames = 2;
  // Nearly lossless, so that flat colours survive exactly enough for checks.
  w.video->flags |= AV_CODEC_FLAG_QSCALE;
  w.video->global_quality = FF_QP2LAMBDA * 2;
  // Has to be set before the encoder is opened, since it changes where the stream headers go.
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER)
    w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, videoCodec, nullptr) < 0)
    return w.Fail("open MPEG-1 encoder");
  // Copied only after opening, when the encoder has settled its final parameters.
  avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
  w.videoStream->time_base = w.video->time_base;

  // Without a tone w.audio stays null, and the later sound steps test that pointer.
  if (clip.toneHz > 0.0) {
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!audioCodec)
      return w.Fail("no MP2 encoder");
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audio = avcodec_alloc_context3(audioCodec);
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = 44100;
    w.audio->bit_rate = 192000;
    av_channel_layout_default(&w.audio->ch_layout, 2);
    w.audio->time_base = AVRational{1, 44100};
    if (avcodec_open2(w.audio, audioCodec, nullptr) < 0)
      return w.Fail("open MP2 encoder");
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.audioStream->time_base = w.audio->time_base;
  }

  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    return w.Fail("open file");
  if (avformat_write_header(w.format, nullptr) < 0)
    return w.Fail("header");
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();

  std::vector<uint32_t> pixels(static_cast<size_t>(clip.width) * clip.height);
  // A 0xAARRGGBB value lies in memory as B, G, R, A on a little-endian machine, hence the BGRA
  // source format.
  w.scaler = sws_getContext(clip.width, clip.height, AV_PIX_FMT_BGRA, clip.width, clip.height, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR, nullptr, nullptr, nullptr);
  const int audioFrameSize = w.audio ? w.audio->frame_size : 0;
  int64_t audioSamples = 0;
  const int64_t totalSamples = static_cast<int64_t>(clip.frames) * 44100 / clip.framesPerSecond;
  for (int i = 0; i < clip.frames; ++i) {
    if (clip.picture)
      clip.picture(i, pixels.data());
    else
      MpegTestPattern(clip, i, pixels.data());
    // Drops the previous buffer and resets the fields, because the same frame last held either a
    // picture or sound.
    av_frame_unref(w.frame);
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = clip.width;
    w.frame->height = clip.height;
    if (av_frame_get_buffer(w.frame, 0) < 0)
      return w.Fail("picture buffer");
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
    int srcStride[1] = {clip.width * 4};
    sws_scale(w.scaler, src, srcStride, 0, clip.height, w.frame->data, w.frame->linesize);
    w.frame->pts = i;
    if (avcodec_send_frame(w.video, w.frame) < 0 || !w.Drain(w.video, w.videoStream))
      return w.Fail("encode picture");
    // Sound up to the end of this picture.
    const int64_t until = static_cast<int64_t>(i + 1) * 44100 / clip.framesPerSecond;
    // Sound goes out in whole encoder frames. At 25 pictures per second a picture lasts 1764
    // samples; with frames of 1152 the first picture takes two, reaching 2304, and the third only
    // one. The last frame is not shortened, so sound may outlast the pictures by less than one
    // frame.
    while (w.audio && audioSamples < until && audioSamples < totalSamples) {
      av_frame_unref(w.frame);
      w.frame->format = AV_SAMPLE_FMT_S16;
      w.frame->sample_rate = 44100;
      av_channel_layout_default(&w.frame->ch_layout, 2);
      w.frame->nb_samples = audioFrameSize;
      if (av_frame_get_buffer(w.frame, 0) < 0)
        return w.Fail("sound buffer");
      int16_t* out = reinterpret_cast<int16_t*>(w.frame->data[0]);
      for (int s = 0; s < audioFrameSize; ++s) {
        // Time comes from the running sample count, so the wave continues without a jump from one
        // frame to the next.
        double t = static_cast<double>(audioSamples + s) / 44100.0;
        // A level within 0..1 keeps the result inside 16 bits; 0.5 peaks near 16384.
        auto v = static_cast<int16_t>(std::lround(std::sin(2.0 * M_PI * clip.toneHz * t) * clip.toneLevel * 32767.0));
        out[2 * s] = out[2 * s + 1] = v;
      }
      w.frame->pts = audioSamples;
      audioSamples += audioFrameSize;
      if (avcodec_send_frame(w.audio, w.frame) < 0 || !w.Drain(w.audio, w.audioStream))
        return w.Fail("encode sound");
    }
  }
  // A null frame tells the encoder that no more input comes. It then releases the pictures it held
  // back for B-frames, which would otherwise be missing from the end.
  avcodec_send_frame(w.video, nullptr);
  if (!w.Drain(w.video, w.videoStream))
    return false;
  if (w.audio) {
    avcodec_send_frame(w.audio, nullptr);
    if (!w.Drain(w.audio, w.audioStream))
      return false;
  }
  // Comes after both flushes, because it also writes out packets the muxer still holds for
  // interleaving.
  if (av_write_trailer(w.format) < 0)
    return w.Fail("trailer");
  return true;
}
