// Keyframed animators: the ".ban" reader, key sampling, event keys and offset animations.
#include "Ostrel_src/CAnimator_Keyframed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Ostrel_src/CAnimEventQueue.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/GameServices.h"

namespace {

const char kFile[] = ".\\Ostrel_src\\CAnimator_Keyframed";

QVec3 ReadVec3(CBufferedFile* file) {
  QVec3 v;
  v.x = file->ReadFloat();
  v.y = file->ReadFloat();
  v.z = file->ReadFloat();
  return v;
}

QQuat ReadQuat(CBufferedFile* file) {
  QQuat q;
  q.x = file->ReadFloat();
  q.y = file->ReadFloat();
  q.z = file->ReadFloat();
  q.w = file->ReadFloat();
  return q;
}

// The pointer parameter is not used for data; its type only selects the overload, which lets
// ReadKeys pick the reader for V by passing a null V*.
QVec3 ReadValue(CBufferedFile* file, QVec3*) { return ReadVec3(file); }
QQuat ReadValue(CBufferedFile* file, QQuat*) { return ReadQuat(file); }

// Reads a key count and the keys, then finalises the list; keys that share a frame
// or run backwards are fatal.
template <class V>
void ReadKeys(CBufferedFile* file, CKeyList<V>* list, int frameCount, const std::string& path,
              const std::string& channel) {
  int count = file->ReadWord();
  list->m_keys.resize(count);
  for (auto& key : list->m_keys) {
    key.m_iFrame = file->ReadWord();
    key.m_value = ReadValue(file, static_cast<V*>(nullptr));
  }
  // Finalise also drops trailing keys at or beyond the frame count, so the list can end up shorter
  // than the count read from the file. A bad index is at least 1, which keeps bad - 1 valid in the
  // message.
  int bad = list->Finalise(frameCount);
  if (bad >= 0)
    OSTREL_FATAL_AT(kFile, __LINE__, "Animation \"%s\": %s key %d after %d",
                    path.c_str(), channel.c_str(), list->m_keys[bad].m_iFrame, list->m_keys[bad - 1].m_iFrame);
}

// Turns a key list into offsets: combine(key, reference) for every key.
template <class V, class Combine>
void ToOffsets(CKeyList<V>* list, int reference, const V& rest, Combine combine) {
  // An empty list has no front or back to take as reference, and it must stay empty so that
  // sampling keeps reporting the part as absent.
  if (list->IsEmpty())
    return;
  // The reference has to be a copy: the loop below overwrites the first and last keys too, and a
  // reference into the list would change before the other keys were converted.
  V base = reference == ANIM_REFERENCE_FIRST  ? list->m_keys.front().m_value
           : reference == ANIM_REFERENCE_LAST ? list->m_keys.back().m_value
                                              : rest;
  for (auto& key : list->m_keys)
    key.m_value = combine(key.m_value, base);
}

// A frame position the key sampling can wrap and compare: no NaN, no infinity.
float ClampFrame(float frame) {
  // NaN needs its own test because std::clamp would pass it through. Infinity is clamped because
  // fmod of an infinite frame gives NaN.
  if (std::isnan(frame))
    return 0;
  return std::clamp(frame, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// A whole frame number; frames beyond the range of the event frames are clamped.
int64_t FrameNumber(float frame) {
  // Converting a float outside the int64_t range is undefined. The limit stays well inside that
  // range, which ends near 9.2e18, and leaves room for the + 1 in SetTime.
  constexpr float kLimit = 1e18f;
  if (std::isnan(frame))
    return 0;
  return static_cast<int64_t>(std::clamp(frame, -kLimit, kLimit));
}

}  // namespace

QVec3 InterpolateKeys(const QVec3& a, const QVec3& b, float t) {
  QVec3 r;
  Vec3Lerp(&r, &a, &b, t);
  return r;
}

QQuat InterpolateKeys(const QQuat& a, const QQuat& b, float t) {
  QQuat r;
  QuaternionSlerp(&r, &a, &b, t);
  return r;
}

// Finds the pair of keys around f by stepping from the cached index, so steady playback moves only
// a key or so per call. With keys at 0, 10 and 20 in a looping animation of 30 frames, f = 25
// stops at the key of frame 20. Its inverse span is 1 / (0 + 30 - 20) = 0.1, so t is 0.5, halfway
// back to the key at frame 0.
template <class V>
bool CKeyList<V>::Sample(float f, bool loop, int* index, V* out) const {
  const int count = GetCount();
  if (count == 0)
    return false;
  if (loop) {
    // fmod keeps the sign of f, so a negative remainder is moved up by one length: with 30 frames,
    // -33 becomes -3 and then 27.
    f = std::fmod(f, static_cast<float>(m_iFrameCount));
    if (f < 0)
      f += static_cast<float>(m_iFrameCount);
  } else if (f <= static_cast<float>(m_keys.front().m_iFrame)) {
    *out = m_keys.front().m_value;
    return true;
  } else if (f >= static_cast<float>(m_keys.back().m_iFrame)) {
    *out = m_keys.back().m_value;
    return true;
  }
  // The cached index is only a starting point. One that does not fit this list restarts at 0, and
  // the two loops below walk in either direction, so a jump in time costs extra steps but gives
  // the same value.
  int i = *index;
  if (i < 0 || i >= count)
    i = 0;
  while (i < count - 1 && f > static_cast<float>(m_keys[i + 1].m_iFrame))
    ++i;
  while (i > 0 && f < static_cast<float>(m_keys[i].m_iFrame))
    --i;
  *index = i;
  const CAnimKey<V>& key = m_keys[i];
  // The modulo pairs the last key with the first for the loop wrap. A looping list of one key
  // interpolates that key with itself; without looping, the early returns above have already
  // handled a single key.
  float t = (f - static_cast<float>(key.m_iFrame)) * key.m_fInvSpan;
  *out = InterpolateKeys(key.m_value, m_keys[(i + 1) % count].m_value, t);
  return true;
}

// Sample is defined in this source file rather than in the header, so the two value types in use
// must be instantiated here for other files to link.
template class CKeyList<QVec3>;
template class CKeyList<QQuat>;

CAnimator_Keyframed::CAnimator_Keyframed(const char* path) {
  // A missing file opener is treated like a missing file.
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(path) : nullptr;
  if (!file)
    OSTREL_FATAL_AT(kFile, 16, "Animation file \"%s\" not found!", path);
  char magic[4] = {};
  if (file->Read(magic, 4, false) != 4 || std::memcmp(magic, "BAN ", 4) != 0)
    OSTREL_FATAL_AT(kFile, 21, "File \"%s\" not an animation file!", path);

  // The version decides which optional parts are present: rest values from 0x0101, event keys from
  // 0x0102. The reads must follow the file order exactly, since a skipped or extra field would
  // shift everything after it.
  const int version = file->ReadWord();
  m_iFrameCount = file->ReadWord();
  m_fFramesPerSecond = file->ReadWord();
  // Both end up as divisors: of the track clock (the length) and of the loop wrap.
  if (m_iFrameCount == 0 || m_fFramesPerSecond == 0)
    OSTREL_FATAL_AT(kFile, __LINE__, "Animation \"%s\": %d frames at %d fps", path,
                    m_iFrameCount, static_cast<int>(m_fFramesPerSecond));

  const int channelCount = file->ReadWord();
  m_channels.reserve(channelCount);
  for (int c = 0; c < channelCount; ++c) {
    // Each channel is allocated on its own because attachments keep a raw pointer to it. The
    // animator must therefore outlive the sampling of its attachments.
    auto channel = std::make_unique<CKeyframedAnimation>();
    channel->m_name = CopyUpper(file->ReadString().c_str());
    // Older files have no rest values; the channel then keeps its defaults of zero position,
    // identity rotation and scale 1.
    if (version >= 0x0101)
      channel->m_vRestPosition = ReadVec3(file);
    ReadKeys(file, &channel->m_positions, m_iFrameCount, path, channel->m_name);
    if (version >= 0x0101)
      channel->m_qRestRotation = ReadQuat(file);
    ReadKeys(file, &channel->m_rotations, m_iFrameCount, path, channel->m_name);
    if (version >= 0x0101)
      channel->m_vRestScale = ReadVec3(file);
    ReadKeys(file, &channel->m_scales, m_iFrameCount, path, channel->m_name);
    m_channels.push_back(std::move(channel));
  }

  if (version >= 0x0102) {
    const int eventCount = file->ReadWord();
    m_events.resize(eventCount);
    for (auto& event : m_events) {
      event.m_uFrame = file->ReadDword();
      event.m_uId = file->ReadDword();
    }
  }
  g_pFileOpener->Close(file);
}

CAttachment_Keyframed* CAnimator_Keyframed::CreateAttachmentForName(const char* boneName) {
  // Channel names were upper-cased on reading, so converting the argument the same way makes a
  // plain comparison enough. If two channels share a name, the first one in the file is used.
  const std::string name = CopyUpper(boneName ? boneName : "");
  for (auto& channel : m_channels)
    if (channel->m_name == name)
      return new CAttachment_Keyframed(channel.get());
  return nullptr;
}

CAttachedInfo* CAnimator_Keyframed::CreateAttachment(CBone* bone) { return CreateAttachmentForName(bone->m_name.c_str()); }

// The animator is shared between instances, so the key indices live in the attachment. The frame
// and loop flag live in the animator, so SetTime must run for this instance before its bones are
// sampled.
void CAnimator_Keyframed::Sample(CAttachment_Keyframed* a, SChannelSample* out) const {
  const CKeyframedAnimation* ch = a->m_pChannel;
  out->hasPosition = ch->m_positions.Sample(m_fCurrentFrame, m_bLoop, &a->m_iPositionKey, &out->position);
  out->hasScale = ch->m_scales.Sample(m_fCurrentFrame, m_bLoop, &a->m_iScaleKey, &out->scale);
  out->hasRotation = ch->m_rotations.Sample(m_fCurrentFrame, m_bLoop, &a->m_iRotationKey, &out->rotation);
}

// The attachment must be one made by this class, as the cast is unchecked. A part without keys is
// passed as null, which makes Blend leave that part of the bone alone.
void CAnimator_Keyframed::ApplyToBone(CBone* bone, CAttachedInfo* attachment) {
  SChannelSample s;
  Sample(static_cast<CAttachment_Keyframed*>(attachment), &s);
  bone->Blend(s.hasPosition ? &s.position : nullptr, s.hasScale ? &s.scale : nullptr,
              s.hasRotation ? &s.rotation : nullptr, m_iBlend);
}

void CAnimator_Keyframed::SetTime(float time, float delta, bool loop) {
  m_fCurrentFrame = ClampFrame(time * m_fFramesPerSecond);
  m_bLoop = loop;
  if (m_events.empty())
    return;
  // Without a previous time (a first application, a wrap, playing backward) only
  // the current frame counts, taken to the nearest whole frame. Otherwise the whole
  // frames passed since the previous time count, each once: a frame reached by the
  // previous application is not queued again.
  const int64_t last = FrameNumber(std::floor(m_fCurrentFrame));
  // The range is open at the previous time and closed at the current one. At 20 frames per second,
  // time 1.0 and delta 0.25 give a previous frame of 15, so events on frames 16 to 20 are queued.
  // The start may be negative just after time 0, which is why signed 64-bit numbers are compared
  // with the unsigned event frames.
  const int64_t first = delta < 0 ? FrameNumber(m_fCurrentFrame + 0.5f)
                                  : FrameNumber(std::floor((time - delta) * m_fFramesPerSecond)) + 1;
  CreateAnimEventQueue();
  // Every event is tested, so the file need not sort them; ids are queued in file order, not in
  // frame order.
  for (const SAnimEvent& event : m_events)
    if (event.m_uFrame >= first && event.m_uFrame <= last)
      AnimEventPush(g_pAnimEventQueue, static_cast<int>(event.m_uId));
}

float CAnimator_Keyframed::GetLength() { return static_cast<float>(m_iFrameCount) / m_fFramesPerSecond; }

CAnimator_KeyframedOffset::CAnimator_KeyframedOffset(const char* path, int reference) : CAnimator_Keyframed(path) {
  // The base constructors set this to 1 and have already read all keys. With 0, CBone::Blend takes
  // its additive branch, which expects the offsets made below.
  m_iBlend = 0;
  for (auto& ch : m_channels) {
    // Positions become differences, which Blend adds after weighting: a key of 5 against a
    // reference of 2 gives 3, and a weight of 0.5 moves the bone by 1.5.
    ToOffsets(&ch->m_positions, reference, ch->m_vRestPosition,
              [](const QVec3& key, const QVec3& base) { return key - base; });
    // A key equal to the reference becomes the identity rotation and so leaves the bone unchanged.
    // The order of the product belongs together with the one in CBone::Blend; change neither
    // alone.
    ToOffsets(&ch->m_rotations, reference, ch->m_qRestRotation, [](const QQuat& key, const QQuat& base) {
      QQuat inverse, r;
      QuaternionInverse(&inverse, &base);
      QuaternionMultiply(&r, &key, &inverse);
      return r;
    });
    // Scales become ratios, where 1 means no change: 3 against 2 gives 1.5, which Blend at weight
    // 0.5 turns into a factor of 1.25.
    ToOffsets(&ch->m_scales, reference, ch->m_vRestScale, [](const QVec3& key, const QVec3& base) {
      // A zero component in the reference is replaced by 1 to avoid dividing by zero; the key's
      // own value then serves as the ratio.
      QVec3 b(base.x == 0 ? 1 : base.x, base.y == 0 ? 1 : base.y, base.z == 0 ? 1 : base.z);
      return QVec3(key.x / b.x, key.y / b.y, key.z / b.z);
    });
  }
}
