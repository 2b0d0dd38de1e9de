// Streamed music: FFmpeg demuxing, decoding and conversion to 44100 Hz floats on a
// decoder thread, a ring of decoded frames, and the mixing side with positions.
#include "platform/sound/PlatMusic.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A decoder thread fills a ring of stereo float frames, and MixInto empties it into the mixer's
// buffer. The control methods change state, positions and gains under the mixer's lock, while the
// ring and the seek request sit behind the decoder's own mutex. Where both locks are needed, the
// mixer's is taken first; the decoder thread takes just its own, so MixInto may wait for it. A
// seek empties the ring and raises a generation number, which makes the thread discard whatever it
// was decoding for the old position.
constexpr int64_t kUnitsPerSecond = 10000000;  // positions count 100 ns units
constexpr size_t kRingFrames = PLAT_MIX_RATE;  // about one second ready

// Rounds to the nearest frame, because PositionOf rounds down and the round trip must not lose a
// frame: frame 1 becomes position 226, and 226 units are 0.997 frames, which gives 1 again.
int64_t FramesOf(int64_t position) { return (position * PLAT_MIX_RATE + kUnitsPerSecond / 2) / kUnitsPerSecond; }
int64_t PositionOf(int64_t frames) { return frames * kUnitsPerSecond / PLAT_MIX_RATE; }

}  // namespace

struct CPlatMusicStream::SDecoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int streamIndex = -1;
  int outChannels = 2;  // the resampler's output: mono stays mono and is doubled here
  // First timestamp of the stream in the stream's own time base; it is subtracted from decoded
  // timestamps and added to seek targets.
  int64_t startTime = 0;
  // Stays at -1 when neither the stream nor the container tells a length. It is not written after
  // Open, so it can be read without a lock.
  int64_t durationFrames = -1;
  // Set once the null packet has been sent to the codec, so that DecodeSome stops reading packets
  // and just collects what is left.
  bool draining = false;
  int64_t trimTarget = -1;  // after a seek: drop decoded frames before this output frame
  // Output frames still to be discarded; the count carries over from one Convert call to the next.
  // With 1100 to drop and 1024 converted, that whole block goes and 76 more go from the following
  // one.
  int64_t dropFrames = 0;

  // Shared with the mixing side.
  std::mutex mutex;
  // Serves both directions, ring filled and ring emptied, as well as seek and quit, hence
  // notify_all and a predicate on each wait.
  std::condition_variable signal;
  // Interleaved stereo, two floats a frame; head and count are in frames, so an index into this
  // vector is twice the slot.
  std::vector<float> ring = std::vector<float>(kRingFrames * 2);
  size_t head = 0;   // first ready frame
  size_t count = 0;  // ready frames
  bool endOfStream = false;
  bool quit = false;
  bool seekPending = false;
  int64_t seekTarget = 0;
  uint64_t generation = 0;  // raised by every seek: decoded frames of an older one are dropped
  std::thread thread;

  // Also cleans up after an Open that failed halfway, since these calls accept pointers that are
  // still null. The thread must have been joined before, because it uses these objects and a
  // joinable std::thread ends the program when destroyed.
  ~SDecoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  // Leaves what it has allocated in the members when it fails; the destructor releases it.
  bool Open(const std::string& path) {
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
      return false;
    if (avformat_find_stream_info(format, nullptr) < 0)
      return false;
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder)
      return false;
    AVStream* stream = format->streams[streamIndex];
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, stream->codecpar) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
      return false;

    AVChannelLayout inLayout;
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&codec->ch_layout) == 0)
      av_channel_layout_default(&inLayout, codec->ch_layout.nb_channels > 0 ? codec->ch_layout.nb_channels : 2);
    else
      av_channel_layout_copy(&inLayout, &codec->ch_layout);
    outChannels = inLayout.nb_channels == 1 ? 1 : 2;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels);
    int made = swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, PLAT_MIX_RATE, &inLayout,
                                   codec->sample_fmt, codec->sample_rate, 0, nullptr);
    // The resampler holds its own copies, so both layouts can go before the result is checked, and
    // the failure path needs no cleanup of its own.
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (made < 0 || swr_init(resampler) < 0)
      return false;

    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame)
      return false;
    startTime = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // The stream's own length is preferred to the container's. With a time base of 1/1000, a
    // duration of 2500 becomes 110250 output frames.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      durationFrames = av_rescale_q(stream->duration, stream->time_base, AVRational{1, PLAT_MIX_RATE});
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
      durationFrames = av_rescale(format->duration, PLAT_MIX_RATE, AV_TIME_BASE);
    return true;
  }

  // Converts one decoded frame (or, with null, what the resampler still holds)
  // and appends stereo frames to `out`, dropping frames a seek asked to skip.
  void Convert(const AVFrame* decoded, std::vector<float>& out) {
    int inSamples = decoded ? decoded->nb_samples : 0;
    // An upper bound that includes samples the resampler still holds from earlier calls; the real
    // number is what swr_convert returns.
    int room = swr_get_out_samples(resampler, inSamples);
    if (room <= 0)
      return;
    std::vector<float> converted(static_cast<size_t>(room) * outChannels);
    // One plane is enough because the output format is interleaved.
    uint8_t* destination = reinterpret_cast<uint8_t*>(converted.data());
    int got = swr_convert(resampler, &destination, room,
                          decoded ? const_cast<const uint8_t**>(decoded->extended_data) : nullptr, inSamples);
    // A conversion error gives a negative count, so the loop adds nothing.
    for (int i = 0; i < got; ++i) {
      if (dropFrames > 0) {
        --dropFrames;
        continue;
      }
      float l = converted[static_cast<size_t>(i) * outChannels];
      float r = outChannels == 2 ? converted[static_cast<size_t>(i) * 2 + 1] : l;
      out.push_back(l);
      out.push_back(r);
    }
  }

  // Decodes until some frames come out; true at the end of the stream.
  bool DecodeSome(std::vector<float>& out) {
    // Asks the codec for a frame first and feeds it a packet when it wants more input, until a
    // frame yields output or the codec has no more to give.
    for (;;) {
      int r = avcodec_receive_frame(codec, frame);
      if (r == 0) {
        // Just the first frame after a seek is measured, as the ones behind it follow on. If it
        // starts at output frame 43000 and the target is 44100, 1100 frames are dropped; if it
        // starts past the target, none are. Without a timestamp nothing is trimmed.
        if (trimTarget >= 0) {
          int64_t ts = frame->best_effort_timestamp;
          if (ts != AV_NOPTS_VALUE) {
            int64_t first = av_rescale_q(ts - startTime, format->streams[streamIndex]->time_base,
                                         AVRational{1, PLAT_MIX_RATE});
            dropFrames = std::max<int64_t>(0, trimTarget - first);
          }
          trimTarget = -1;
        }
        Convert(frame, out);
        av_frame_unref(frame);
        // Output can be empty when the resampler kept the input or the seek trim swallowed it;
        // decoding then goes on.
        if (!out.empty())
          return false;
        continue;
      }
      if (r == AVERROR(EAGAIN) && !draining) {
        // A read error is handled like the end of the file: the null packet puts the codec into
        // draining, which releases the frames it had delayed.
        if (av_read_frame(format, packet) < 0) {
          avcodec_send_packet(codec, nullptr);
          draining = true;
          continue;
        }
        if (packet->stream_index == streamIndex)
          avcodec_send_packet(codec, packet);  // a damaged packet is skipped
        av_packet_unref(packet);
        continue;
      }
      // The end of the stream, or a decoder that cannot go on.
      Convert(nullptr, out);
      // The caller must still use `out` here, as it may hold the last resampled frames.
      return true;
    }
  }

  // Runs on the decoder thread with the mutex released, since that thread alone uses the FFmpeg
  // objects once it has started.
  void Seek(int64_t targetFrames) {
    AVStream* stream = format->streams[streamIndex];
    int64_t ts = startTime + av_rescale_q(targetFrames, AVRational{1, PLAT_MIX_RATE}, stream->time_base);
    // Lands at or before the target, normally on a packet boundary; trimTarget lets DecodeSome cut
    // the surplus to reach the exact frame.
    av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
    // Drops frames of the old position and also takes the codec out of draining, so seeking works
    // after the end was reached.
    avcodec_flush_buffers(codec);
    // Closing and initialising again throws away samples held from the old position, which would
    // otherwise be heard at the new one.
    swr_close(resampler);
    swr_init(resampler);
    draining = false;
    dropFrames = 0;
    trimTarget = targetFrames;
  }

  void Run() {
    std::vector<float> decoded;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      // Sleeps while the ring is full or the stream has ended. A seek wakes it in both cases,
      // since SetPositions sets seekPending.
      signal.wait(lock, [&] { return quit || seekPending || (!endOfStream && count < kRingFrames); });
      if (quit)
        return;
      // Taken under the lock before decoding starts, so a seek that arrives during the decoding
      // shows up as a difference.
      uint64_t mine = generation;
      if (seekPending) {
        int64_t target = seekTarget;
        // Cleared before unlocking: a further seek that comes in during Seek sets it again and is
        // handled on the next pass.
        seekPending = false;
        lock.unlock();
        Seek(target);
        lock.lock();
        continue;
      }
      // Decoding runs unlocked so that the mixing side can keep taking frames from the ring.
      lock.unlock();
      decoded.clear();
      bool end = DecodeSome(decoded);
      lock.lock();
      size_t frames = decoded.size() / 2, done = 0;
      // One decoded block may be larger than the free space, so it goes in piece by piece, waiting
      // for MixInto to make room. A seek or quit abandons the rest.
      while (done < frames && !quit && mine == generation) {
        signal.wait(lock, [&] { return quit || mine != generation || count < kRingFrames; });
        if (quit || mine != generation)
          break;
        size_t n = std::min(frames - done, kRingFrames - count);
        for (size_t i = 0; i < n; ++i) {
          // Writes behind the last ready frame and wraps: with head 44000 and count 300, the first
          // free slot is 44300 - 44100 = 200.
          size_t slot = (head + count + i) % kRingFrames;
          ring[2 * slot] = decoded[2 * (done + i)];
          ring[2 * slot + 1] = decoded[2 * (done + i) + 1];
        }
        count += n;
        done += n;
        signal.notify_all();
      }
      // Set after the last frames are queued, so MixInto sees the end when the ring has run empty.
      // An end found for an older generation is ignored, because the seek has moved the reading
      // place.
      if (end && mine == generation && !seekPending) {
        endOfStream = true;
        signal.notify_all();
      }
    }
  }
};

// Attached before a file is open; MixInto returns at once as long as there is no decoder.
CPlatMusicStream::CPlatMusicStream(CPlatMixer& mixer) : m_mixer(mixer) { m_mixer.Attach(this); }

CPlatMusicStream::~CPlatMusicStream() {
  // Detached first, because MixInto uses the decoder that is about to go.
  m_mixer.Detach(this);
  if (m_pDecoder && m_pDecoder->thread.joinable()) {
    {
      // Setting the flag under the mutex keeps the thread from missing the wake-up between its
      // check and its sleep.
      std::lock_guard<std::mutex> lock(m_pDecoder->mutex);
      m_pDecoder->quit = true;
    }
    m_pDecoder->signal.notify_all();
    m_pDecoder->thread.join();
  }
}

// Succeeds once per object. The file is probed on a local decoder without the mixer's lock, and a
// failure leaves the stream unopened, so another path can be tried.
bool CPlatMusicStream::Open(const std::string& path) {
  if (m_pDecoder)
    return false;
  auto decoder = std::make_unique<SDecoder>();
  if (!decoder->Open(path))
    return false;
  {
    std::lock_guard<std::mutex> lock(m_mixer.GetLock());
    m_iPlayedFrames = 0;
    if (decoder->durationFrames >= 0) {
      m_iStopFrames = decoder->durationFrames;
      m_iStopPosition = PositionOf(decoder->durationFrames);
    } else {
      // The maximum stands for "no known end"; MixInto and SetPositions both test for it.
      m_iStopFrames = m_iStopPosition = std::numeric_limits<int64_t>::max();
    }
    m_pDecoder = std::move(decoder);
  }
  // Started after the decoder is in place; the raw pointer stays valid because the destructor
  // joins the thread before the decoder is freed.
  m_pDecoder->thread = std::thread([d = m_pDecoder.get()] { d->Run(); });
  return true;
}

bool CPlatMusicStream::IsOpen() const { return m_pDecoder != nullptr; }

bool CPlatMusicStream::SetState(EState state) {
  if (!m_pDecoder)
    return false;
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  m_eState = state;
  return true;
}

bool CPlatMusicStream::Run() { return SetState(EState::Running); }
bool CPlatMusicStream::Pause() { return SetState(EState::Paused); }
bool CPlatMusicStream::Stop() { return SetState(EState::Stopped); }

CPlatMusicStream::EState CPlatMusicStream::GetState() const {
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  return m_eState;
}

bool CPlatMusicStream::GetCurrentPosition(int64_t* position) const {
  if (!m_pDecoder || !position)
    return false;
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  // At the stop frame the position is the stop position itself, not its rounding.
  *position = m_iPlayedFrames >= m_iStopFrames ? m_iStopPosition : PositionOf(m_iPlayedFrames);
  return true;
}

bool CPlatMusicStream::GetStopPosition(int64_t* position) const {
  if (!m_pDecoder || !position)
    return false;
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  *position = m_iStopPosition;
  return true;
}

bool CPlatMusicStream::GetDuration(int64_t* duration) const {
  if (!m_pDecoder || !duration || m_pDecoder->durationFrames < 0)
    return false;
  *duration = PositionOf(m_pDecoder->durationFrames);
  return true;
}

// Equal positions are accepted and leave nothing to play. The play state is not touched, so a
// running stream carries on from the new place.
bool CPlatMusicStream::SetPositions(int64_t current, int64_t stop) {
  if (!m_pDecoder || current < 0 || stop < current)
    return false;
  std::lock_guard<std::mutex> mixing(m_mixer.GetLock());
  m_iPlayedFrames = FramesOf(current);
  m_iStopPosition = stop;
  // The maximum is kept as it is, since converting it to frames would overflow.
  m_iStopFrames = stop == std::numeric_limits<int64_t>::max() ? stop : FramesOf(stop);
  {
    std::lock_guard<std::mutex> lock(m_pDecoder->mutex);
    // Generation, emptied ring and seek request change under one lock, so neither thread can see
    // old frames together with the new position.
    ++m_pDecoder->generation;
    m_pDecoder->head = m_pDecoder->count = 0;
    m_pDecoder->endOfStream = false;
    m_pDecoder->seekPending = true;
    m_pDecoder->seekTarget = m_iPlayedFrames;
  }
  m_pDecoder->signal.notify_all();
  return true;
}

// Works without an open file. Both gains depend on volume and balance together, so either setter
// recomputes the pair from the stored values.
bool CPlatMusicStream::SetVolume(long volume) {
  if (volume < PLAT_VOLUME_MIN || volume > PLAT_VOLUME_MAX)
    return false;
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  m_lVolume = volume;
  Plat_VolumePanToGains(m_lVolume, m_lBalance, &m_fGainLeft, &m_fGainRight);
  return true;
}

bool CPlatMusicStream::SetBalance(long balance) {
  if (balance < PLAT_PAN_LEFT || balance > PLAT_PAN_RIGHT)
    return false;
  std::lock_guard<std::mutex> lock(m_mixer.GetLock());
  m_lBalance = balance;
  Plat_VolumePanToGains(m_lVolume, m_lBalance, &m_fGainLeft, &m_fGainRight);
  return true;
}

void CPlatMusicStream::MixInto(float* out, int frames) {
  if (!m_pDecoder || m_eState != EState::Running)
    return;
  SDecoder& d = *m_pDecoder;
  // Offline renders wait for the decoder; a live device never waits (an underrun is silence).
  const bool wait = !m_mixer.IsDeviceOpen();
  std::unique_lock<std::mutex> lock(d.mutex);
  int k = 0;
  // Ends when the buffer is full or the stop frame is reached; what remains of `out` is left as it
  // was.
  while (k < frames && m_iPlayedFrames < m_iStopFrames) {
    if (d.count == 0) {
      if (d.endOfStream) {
        // The decoded sound ended: the stream stands at its stop position.
        if (m_iStopFrames != std::numeric_limits<int64_t>::max())
          m_iPlayedFrames = m_iStopFrames;
        break;
      }
      // The position does not advance during an underrun, so playback resumes with the next frame
      // instead of skipping.
      if (!wait)
        break;
      d.signal.wait(lock, [&] { return d.count > 0 || d.endOfStream; });
      continue;
    }
    // The smallest of three limits: with 512 frames wanted, 300 ready and 200 left before the
    // stop, 200 are mixed.
    size_t n = std::min<size_t>({static_cast<size_t>(frames - k), d.count,
                                 static_cast<size_t>(m_iStopFrames - m_iPlayedFrames)});
    for (size_t i = 0; i < n; ++i) {
      size_t slot = (d.head + i) % kRingFrames;
      out[2 * (k + i)] += d.ring[2 * slot] * m_fGainLeft;
      out[2 * (k + i) + 1] += d.ring[2 * slot + 1] * m_fGainRight;
    }
    d.head = (d.head + n) % kRingFrames;
    d.count -= n;
    m_iPlayedFrames += static_cast<int64_t>(n);
    k += static_cast<int>(n);
  }
  lock.unlock();
  // Space may have become free, so the decoder thread is woken to refill it.
  d.signal.notify_all();
}
