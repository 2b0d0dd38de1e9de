// Video playback: FFmpeg demuxing and decoding, picture conversion to 32-bit
// pixels, and the sound queue played by the mixer against the stream time.
#include "platform/video/PlatVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <deque>

namespace {
// Sound kept ahead of the mix at most; older sound is dropped when nothing mixes.
constexpr size_t kMaxQueuedFrames = PLAT_MIX_RATE * 10;
// Seconds of sound decoded ahead of the picture handed out, and the most picture
// packets held back meanwhile.
constexpr double kSoundAhead = 0.5;
constexpr size_t kMaxVideoPackets = 512;
}  // namespace

// Holds decoded sound between ReadFrame, which pushes it, and the mixer, which plays it. Both
// sides count in output frames from the start of the stream. The play position advances with each
// mixed frame, sound or not, so it can serve as a clock for the pictures.
class CPlatVideo::CSound : public CPlatMixerSource {
 public:
  explicit CSound(CPlatMixer& mixer) : m_mixer(mixer) {}
  // Makes sure the mixer is not left with a pointer to a destroyed source.
  ~CSound() override { Stop(); }

  // The flag makes repeated calls harmless. It changes under the mixer's lock, but Attach is
  // called after that lock is released.
  void Start() {
    bool attach;
    {
      std::lock_guard<std::mutex> lock(m_mixer.GetLock());
      attach = !m_bAttached;
      m_bAttached = true;
    }
    if (attach)
      m_mixer.Attach(this);
  }
  // Queue and play position are kept, so a later Start continues from the same stream time.
  void Stop() {
    bool attached;
    {
      std::lock_guard<std::mutex> lock(m_mixer.GetLock());
      attached = m_bAttached;
      m_bAttached = false;
    }
    if (attached)
      m_mixer.Detach(this);
  }
  // Interleaved stereo starting at stream frame `start`.
  void Push(int64_t start, const float* samples, int frames) {
    std::lock_guard<std::mutex> lock(m_mixer.GetLock());
    // `start` counts just when the queue is empty; otherwise the samples go directly behind the
    // last queued ones.
    if (m_queue.empty())
      m_iQueueStart = start;
    m_queue.insert(m_queue.end(), samples, samples + static_cast<size_t>(frames) * 2);
    // The oldest frames go first, two floats at a time, and the start moves with them so that the
    // rest keep their stream time.
    while (m_queue.size() > kMaxQueuedFrames * 2) {
      m_queue.pop_front();
      m_queue.pop_front();
      ++m_iQueueStart;
    }
  }
  int64_t GetPosition() const {
    std::lock_guard<std::mutex> lock(m_mixer.GetLock());
    return m_iPlayed;
  }

 private:
  void MixInto(float* out, int frames) override {
    // m_iPlayed advances in the loop header, so the frames skipped by `continue` count as well.
    for (int i = 0; i < frames; ++i, ++m_iPlayed) {
      // Sound behind the play position is late: skip it.
      while (!m_queue.empty() && m_iQueueStart < m_iPlayed) {
        // With the play position at 1000 and the queue starting at 990, ten frames are thrown away
        // before one is heard.
        m_queue.pop_front();
        m_queue.pop_front();
        ++m_iQueueStart;
      }
      if (m_queue.empty() || m_iQueueStart > m_iPlayed)
        continue;  // a gap: silence
      out[2 * i] += m_queue.front();
      m_queue.pop_front();
      out[2 * i + 1] += m_queue.front();
      m_queue.pop_front();
      ++m_iQueueStart;
    }
  }

  CPlatMixer& m_mixer;
  std::deque<float> m_queue;
  // Stream frame of the front of the queue; it has no meaning while the queue is empty.
  int64_t m_iQueueStart = 0;
  int64_t m_iPlayed = 0;
  bool m_bAttached = false;
};

struct CPlatVideo::SDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* audioFrame = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  int64_t videoStart = 0;
  int64_t audioStart = 0;
  int64_t startTime = 0;  // of the whole stream, in AV_TIME_BASE units
  bool endOfFile = false;
  // No more pictures will come; ReadFrame then fails at once.
  bool videoDrained = false;
  // Stream frame just after the last sound pushed, or -1 before the first. It places sound without
  // a timestamp and tells ReadFrame how far the sound reaches.
  int64_t audioNext = -1;
  // The null packet has gone to the video codec, which must happen once at the end of the file.
  bool flushed = false;
  // These packets are owned here until ReadFrame sends and frees them.
  std::deque<AVPacket*> videoPackets;  // read ahead while the sound is fetched
  // Time in seconds of the last picture handed out, negative before the first.
  double lastTime = -1.0;  // next expected output frame of the sound, when known
  std::vector<float> converted;

  ~SDecoder() {
    for (AVPacket* queued : videoPackets)
      av_packet_free(&queued);
    av_frame_free(&frame);
    av_frame_free(&audioFrame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    swr_free(&resampler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  // Returns null on failure; the caller owns the context otherwise.
  static AVCodecContext* OpenCodec(AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
      return nullptr;
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    if (!codec)
      return nullptr;
    // Freeing also sets the pointer to null, so the return below reports the failure.
    if (avcodec_parameters_to_context(codec, stream->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
      avcodec_free_context(&codec);
    return codec;
  }

  bool Open(const std::string& path) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
      return false;
    if (avformat_find_stream_info(format, nullptr) < 0)
      return false;
    // A picture stream is required, while the sound is optional.
    videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
      return false;
    video = OpenCodec(format->streams[videoIndex]);
    if (!video || video->width <= 0 || video->height <= 0)
      return false;
    // Passing the video stream makes FFmpeg prefer sound that belongs to the same programme.
    audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0) {
      audio = OpenCodec(format->streams[audioIndex]);
      if (audio) {
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, PLAT_MIX_CHANNELS);
        AVChannelLayout inLayout;
        if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
          av_channel_layout_default(&inLayout, audio->ch_layout.nb_channels > 0 ? audio->ch_layout.nb_channels : 1);
        else
          av_channel_layout_copy(&inLayout, &audio->ch_layout);
        if (swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, PLAT_MIX_RATE, &inLayout,
                                audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
          // When the resampler cannot be set up, the sound is given up and the video still opens,
          // as if the file were silent.
          swr_free(&resampler);
          avcodec_free_context(&audio);
        }
        av_channel_layout_uninit(&inLayout);
      }
      if (!audio)
        audioIndex = -1;
    }
    // Both streams are measured from this one start, which keeps any offset between picture and
    // sound.
    startTime = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    audioFrame = av_frame_alloc();
    return packet && frame && audioFrame;
  }

  // Stream time of a timestamp of stream `index`, seconds from the stream start.
  double Seconds(int64_t pts, int index) const {
    if (pts == AV_NOPTS_VALUE)
      return 0.0;
    AVRational base = format->streams[index]->time_base;
    // With a time base of 1/90000 and a start of 500000 microseconds, the start is 45000, so
    // timestamp 135000 is 1.0 second.
    int64_t start = av_rescale_q(startTime, AV_TIME_BASE_Q, base);
    return static_cast<double>(pts - start) * av_q2d(base);
  }

  // Empties the codec of all the frames it has ready, after each packet and once more when it is
  // drained.
  void TakeAudio(CSound* sound) {
    while (avcodec_receive_frame(audio, audioFrame) >= 0) {
      int64_t pts = audioFrame->best_effort_timestamp;
      int capacity = swr_get_out_samples(resampler, audioFrame->nb_samples);
      if (capacity <= 0) {
        av_frame_unref(audioFrame);
        continue;
      }
      // The buffer is a member so that its memory is reused from frame to frame.
      converted.resize(static_cast<size_t>(capacity) * PLAT_MIX_CHANNELS);
      uint8_t* out[1] = {reinterpret_cast<uint8_t*>(converted.data())};
      int got = swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(audioFrame->extended_data),
                            audioFrame->nb_samples);
      if (got > 0) {
        int64_t at = audioNext;
        // A timestamp wins over the running count, so the sound follows the file after a jump: 0.5
        // seconds becomes frame 22050. Without one the sound continues at audioNext, or begins at
        // 0 if there was none before.
        if (pts != AV_NOPTS_VALUE || at < 0)
          at = static_cast<int64_t>(Seconds(pts, audioIndex) * PLAT_MIX_RATE + 0.5);
        // Sound stamped before the stream start is moved to frame 0.
        if (at < 0)
          at = 0;
        sound->Push(at, converted.data(), got);
        audioNext = at + got;
      }
      av_frame_unref(audioFrame);
    }
  }
};

CPlatVideo::CPlatVideo(CPlatMixer& mixer) : m_mixer(mixer) {}

CPlatVideo::~CPlatVideo() {
  // The mixer must let go of the sound before it is destroyed.
  if (m_pSound)
    m_pSound->Stop();
  m_pSound.reset();
  m_pDecoder.reset();
}

// Closes what was open before, even if the new file then fails. The sound object is new for each
// file, so its position begins at 0, and it stays detached until StartSound.
bool CPlatVideo::Open(const std::string& path) {
  if (m_pSound)
    m_pSound->Stop();
  m_pSound.reset();
  m_pDecoder = std::make_unique<SDecoder>();
  if (!m_pDecoder->Open(path)) {
    m_pDecoder.reset();
    return false;
  }
  m_pSound = std::make_unique<CSound>(m_mixer);
  return true;
}

bool CPlatVideo::IsOpen() const { return m_pDecoder != nullptr; }
int CPlatVideo::GetWidth() const { return m_pDecoder ? m_pDecoder->video->width : 0; }
int CPlatVideo::GetHeight() const { return m_pDecoder ? m_pDecoder->video->height : 0; }

double CPlatVideo::GetFrameRate() const {
  if (!m_pDecoder)
    return 0.0;
  AVRational rate = m_pDecoder->format->streams[m_pDecoder->videoIndex]->avg_frame_rate;
  // The average rate can be missing; the stream's base rate stands in for it, and 0 means neither
  // is known.
  if (rate.num <= 0 || rate.den <= 0)
    rate = m_pDecoder->format->streams[m_pDecoder->videoIndex]->r_frame_rate;
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
}

double CPlatVideo::GetDuration() const {
  if (!m_pDecoder || m_pDecoder->format->duration == AV_NOPTS_VALUE)
    return 0.0;
  return static_cast<double>(m_pDecoder->format->duration) / AV_TIME_BASE;
}

bool CPlatVideo::HasSound() const { return m_pDecoder && m_pDecoder->audio; }

// Hands out one picture at a time and reads the file as needed. Sound is decoded and queued on the
// way, so the caller has to keep fetching pictures for the sound to continue.
bool CPlatVideo::ReadFrame(SPlatVideoFrame* out) {
  SDecoder* d = m_pDecoder.get();
  if (!d || d->videoDrained)
    return false;
  for (;;) {
    int received = avcodec_receive_frame(d->video, d->frame);
    if (received >= 0) {
      const int w = d->frame->width, h = d->frame->height;
      // The same context comes back as long as size and pixel format are unchanged. The size is
      // taken from the frame itself, since it can change within a stream.
      d->scaler = sws_getCachedContext(d->scaler, w, h, static_cast<AVPixelFormat>(d->frame->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!d->scaler) {
        av_frame_unref(d->frame);
        return false;
      }
      out->width = w;
      out->height = h;
      // One 32-bit value a pixel with no padding between rows, which is why the stride is w * 4.
      out->pixels.resize(static_cast<size_t>(w) * h);
      uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out->pixels.data())};
      int strides[1] = {w * 4};
      sws_scale(d->scaler, d->frame->data, d->frame->linesize, 0, h, planes, strides);
      // Pictures carry no alpha: make them opaque.
      for (uint32_t& p : out->pixels)
        p |= 0xFF000000u;
      // A picture without a time (the last ones out of a drained decoder may have
      // none) follows the previous one by one picture's duration.
      const int64_t pts = d->frame->best_effort_timestamp;
      if (pts != AV_NOPTS_VALUE) {
        out->time = d->Seconds(pts, d->videoIndex);
      } else {
        const double rate = GetFrameRate();
        // At 25 pictures a second, the one after 2.0 gets 2.04. With no known rate it repeats the
        // previous time.
        out->time = d->lastTime < 0.0 ? 0.0 : d->lastTime + (rate > 0.0 ? 1.0 / rate : 0.0);
      }
      d->lastTime = out->time;
      av_frame_unref(d->frame);
      // Keep the sound ahead of the pictures: the file may carry it later than them.
      while (d->audio && !d->endOfFile && d->audioNext < static_cast<int64_t>((out->time + kSoundAhead) * PLAT_MIX_RATE) &&
             d->videoPackets.size() < kMaxVideoPackets)
        ReadPacket();
      // For a picture at 2.0 seconds the loop above reads until audioNext reaches 110250, the end
      // of the file comes, or 512 picture packets are waiting.
      return true;
    }
    // EAGAIN asks for more input; another result, the end of the stream among them, finishes the
    // video.
    if (received != AVERROR(EAGAIN)) {
      d->videoDrained = true;
      return false;
    }
    // Packets held back go in before new ones are read, because the codec needs them in file
    // order.
    if (!d->videoPackets.empty()) {
      AVPacket* packet = d->videoPackets.front();
      d->videoPackets.pop_front();
      avcodec_send_packet(d->video, packet);
      // The codec keeps its own reference to the data, so the queued packet can be freed right
      // after sending.
      av_packet_free(&packet);
    } else if (d->endOfFile) {
      // The end of the file: drain the decoder of its remaining pictures.
      if (d->flushed) {
        // The codec was already told that the input is over, so nothing more can come out of it.
        d->videoDrained = true;
        return false;
      }
      avcodec_send_packet(d->video, nullptr);
      d->flushed = true;
    } else {
      ReadPacket();
    }
  }
}

// Reads one packet and sorts it: pictures wait in a queue, sound is decoded at once, and packets
// of other streams are dropped.
void CPlatVideo::ReadPacket() {
  SDecoder* d = m_pDecoder.get();
  if (av_read_frame(d->format, d->packet) < 0) {
    // A read error ends the file in the same way; the null packet then brings out the sound frames
    // the codec had delayed.
    d->endOfFile = true;
    if (d->audio) {
      avcodec_send_packet(d->audio, nullptr);
      d->TakeAudio(m_pSound.get());
    }
    return;
  }
  if (d->packet->stream_index == d->videoIndex) {
    // The clone holds its own reference, because d->packet is released below and used again for
    // the next read.
    d->videoPackets.push_back(av_packet_clone(d->packet));
  } else if (d->audio && d->packet->stream_index == d->audioIndex) {
    if (avcodec_send_packet(d->audio, d->packet) >= 0)
      d->TakeAudio(m_pSound.get());
  }
  av_packet_unref(d->packet);
}

// Does nothing for a file without sound, so GetSoundPosition then stays at 0 and cannot pace the
// pictures.
void CPlatVideo::StartSound() {
  if (m_pSound && HasSound())
    m_pSound->Start();
}

void CPlatVideo::StopSound() {
  if (m_pSound)
    m_pSound->Stop();
}

// In output frames from the stream start, so dividing by PLAT_MIX_RATE gives seconds comparable
// with a picture's time. It stands still while the sound is stopped.
int64_t CPlatVideo::GetSoundPosition() const { return m_pSound ? m_pSound->GetPosition() : 0; }
