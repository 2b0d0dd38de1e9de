// Sounds with a little logic of their own, taken by name from the Sound resource
// group: footsteps that step through numbered samples per foot and per surface,
// rotating sound lists such as the menu sounds, looping sounds that fade with the
// listener's distance, and a one-shot sound whose level falls with distance.
//
// These objects hold references into the Sound group and must not outlive the
// resource lists that declare their sounds. A name that no loaded list declares is
// left out: it is never played. Main thread.
#pragma once
#include <vector>

#include "platform/d3d/PlatMath.h"

class CSoundRes;
class CSoundHandle;

class CFootsteps {
 public:
  // The three surfaces "noga" (current), "noga_p" and "noga_k" from the Sound group:
  // per foot "l" or "p" + base name + 1..n.
  CFootsteps();
  ~CFootsteps() = default;

  // 1 selects "noga_p", 3 "noga_k", any other value "noga".
  void SetSurface(int type);
  // Plays the current surface's next sound of that foot (0 or 1) once at full
  // level; each surface and foot steps through its own sounds.
  void Play(int foot);

 private:
  struct SSurface {
    std::vector<CSoundRes*> sounds[2];
    int next[2] = {0, 0};
  };
  void Build(SSurface* surface, const char* base, int count);

  SSurface m_surfaces[3];
  SSurface* m_pCurrent;
};

// A list of sounds played in turn: the index wraps to 0 at the wrap count.
class CMiniGameSound {
 public:
  explicit CMiniGameSound(int wrapCount) : m_iWrapCount(wrapCount) {}
  virtual ~CMiniGameSound() = default;

  // Plays the sound at the next index once at full level (nothing when the index
  // lies past the list), then advances the index.
  virtual void PlayNext();
  // Appends a sound; null is ignored.
  void Add(CSoundRes* sound);

 protected:
  std::vector<CSoundRes*> m_sounds;
  int m_iWrapCount;
  int m_iNext = 0;
};

// The menu sounds: "menumove" in turn (PlayNext), "menuX", "menuback" and "test".
class CMenuSound : public CMiniGameSound {
 public:
  CMenuSound();
  virtual void PlaySelect();
  virtual void PlayBack();
  // Plays the test sound's handle directly, on both channels at full level.
  virtual void PlayTest();

 private:
  CSoundRes* m_pSelect;
  CSoundRes* m_pBack;
  CSoundRes* m_pTest;
};

// A looping sound at a point, heard within its radius at level 1 - (d / radius)^2.
class CPositionalSound {
 public:
  CPositionalSound(const char* name, const QVec3& position, float radius);

  void SetPosition(const QVec3& position) { m_vPosition = position; }
  // 1 - (d / radius)^2 for the listener at distance d; negative outside the radius,
  // and everywhere for a radius of 0 or less.
  float GetLevel(const QVec3& listener) const;
  // Once per frame: starts the loop when the level turns positive, follows the
  // level while it plays (level 0 keeps it running silently) and stops it below 0.
  void Update(const QVec3& listener);
  void Stop();
  // Forgets the sound without stopping it (owners call it before deleting this).
  void Reset();

  bool IsPlaying() const { return m_bPlaying; }

 private:
  CSoundRes* m_pSound;
  float m_fRadius;
  bool m_bPlaying = false;
  QVec3 m_vPosition;
  int m_iBuffer = 0;
};

// Plays the sound once on both channels at min(1, 3 / sqrt(d)), d the distance
// between the points in metres (world inches / 39.37): full level up to 9 m.
void PlaySoundByDistance(CSoundHandle* sound, const QVec3& a, const QVec3& b);
