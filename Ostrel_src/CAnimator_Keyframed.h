// Animators: animations that can be played on any model. A keyframed animator is
// read from a ".ban" file: one channel of position, rotation and scale keys per bone
// name, plus optional event keys. A track of a model instance binds the animator to
// the bones whose names it knows (one attachment per bone), sets the animator's time
// and lets it blend its sampled keys into each bound bone. The offset variant turns
// its keys into offsets from a reference pose so it adds onto the other tracks.
// An animator is shared by every instance that plays it. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CBone;

// What a track keeps per bound bone; the track owns and deletes it.
class CAttachedInfo {
 public:
  virtual ~CAttachedInfo() = default;
};

class CAnimator {
 public:
  virtual ~CAnimator() = default;
  // A new attachment for the bone, or null when the animation does not drive it.
  virtual CAttachedInfo* CreateAttachment(CBone* bone) = 0;
  // Samples the keys at the current frame and blends them into the bone.
  virtual void ApplyToBone(CBone* bone, CAttachedInfo* attachment) = 0;
  // Sets the current frame and queues the events passed since time - delta (a
  // negative delta tests the current frame only).
  virtual void SetTime(float time, float delta, bool loop) = 0;
  // Length in seconds.
  virtual float GetLength() = 0;

  // 1 for animations that blend with the other tracks, 0 for additive ones.
  int m_iBlend = 0;
};

// Animators over an array of channels.
template <class Channel>
class CAnimator_Utility : public CAnimator {
 public:
  CAnimator_Utility() { m_iBlend = 1; }

  std::vector<std::unique_ptr<Channel>> m_channels;
  int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
};

// One key; the inverse span is 1 / (frames to the next key, wrapping after the last).
template <class V>
struct CAnimKey {
  float m_fInvSpan = 0;
  int m_iFrame = 0;
  V m_value;
};

QVec3 InterpolateKeys(const QVec3& a, const QVec3& b, float t);  // linear
QQuat InterpolateKeys(const QQuat& a, const QQuat& b, float t);  // spherical

template <class V>
class CKeyList {
 public:
  std::vector<CAnimKey<V>> m_keys;
  int m_iFrameCount = 0;

  int GetCount() const { return static_cast<int>(m_keys.size()); }
  bool IsEmpty() const { return m_keys.empty(); }

  // Drops the keys at or beyond the frame count and computes the inverse spans.
  // Returns the index of the first key whose frame does not lie after the one
  // before it (such a list would divide by zero), or -1 when the list is sound.
  int Finalise(int frameCount) {
    m_iFrameCount = frameCount;
    while (!m_keys.empty() && m_keys.back().m_iFrame >= frameCount)
      m_keys.pop_back();
    for (size_t i = 1; i < m_keys.size(); ++i)
      if (m_keys[i].m_iFrame <= m_keys[i - 1].m_iFrame)
        return static_cast<int>(i);
    for (size_t i = 0; i + 1 < m_keys.size(); ++i)
      m_keys[i].m_fInvSpan = 1.0f / static_cast<float>(m_keys[i + 1].m_iFrame - m_keys[i].m_iFrame);
    if (!m_keys.empty())
      m_keys.back().m_fInvSpan =
          1.0f / static_cast<float>(m_keys.front().m_iFrame + frameCount - m_keys.back().m_iFrame);
    return -1;
  }

  // The value at frame f; *index is the cached key index, updated. False (out
  // untouched) when the list has no keys.
  bool Sample(float f, bool loop, int* index, V* out) const;
};

// The keys of one bone name.
class CKeyframedAnimation {
 public:
  std::string m_name;  // upper case
  CKeyList<QVec3> m_positions;
  CKeyList<QVec3> m_scales;
  CKeyList<QQuat> m_rotations;
  QVec3 m_vRestPosition{0, 0, 0};
  QQuat m_qRestRotation{0, 0, 0, 1};
  QVec3 m_vRestScale{1, 1, 1};
};

class CAttachment_Keyframed : public CAttachedInfo {
 public:
  explicit CAttachment_Keyframed(CKeyframedAnimation* channel) : m_pChannel(channel) {}
  CKeyframedAnimation* m_pChannel;
  int m_iPositionKey = 0;
  int m_iScaleKey = 0;
  int m_iRotationKey = 0;
};

// One event key: the id is queued when a track passes the frame.
struct SAnimEvent {
  uint32_t m_uFrame;
  uint32_t m_uId;
};

// A sampled channel; a part is absent when its key list is empty.
struct SChannelSample {
  QVec3 position{0, 0, 0};
  QVec3 scale{1, 1, 1};
  QQuat rotation{0, 0, 0, 1};
  bool hasPosition = false;
  bool hasScale = false;
  bool hasRotation = false;
};

class CAnimator_Keyframed : public CAnimator_Utility<CKeyframedAnimation> {
 public:
  // Reads the ".ban" file at the path (relative to the data folder). A missing file,
  // a wrong magic, a frame count or rate of 0, or keys sharing a frame are fatal
  // errors naming the file.
  explicit CAnimator_Keyframed(const char* path);

  CAttachedInfo* CreateAttachment(CBone* bone) override;
  void ApplyToBone(CBone* bone, CAttachedInfo* attachment) override;
  void SetTime(float time, float delta, bool loop) override;
  float GetLength() override;

  // The attachment for a bone of this name (compared without regard to case), or null.
  CAttachment_Keyframed* CreateAttachmentForName(const char* boneName);
  // Samples the attachment's channel at the current frame with the current loop flag.
  void Sample(CAttachment_Keyframed* attachment, SChannelSample* out) const;

  int m_iFrameCount = 0;
  bool m_bLoop = false;
  float m_fCurrentFrame = 0;
  float m_fFramesPerSecond = 0;
  std::vector<SAnimEvent> m_events;
};

// Reference pose of an offset animation: the rest values of the file, its first or its last keys.
enum { ANIM_REFERENCE_FILE = 0, ANIM_REFERENCE_FIRST = 1, ANIM_REFERENCE_LAST = 2 };

class CAnimator_KeyframedOffset : public CAnimator_Keyframed {
 public:
  // Reads the file and turns every key into an offset from the reference pose.
  CAnimator_KeyframedOffset(const char* path, int reference);
};
