// CSoundZones: the local sound of a world sector. Walking into a sound zone starts
// its ambient loop at the music level and fades the background music out; a cancel
// zone fades every ambient loop out and the music back in; positional sounds loop
// with a level that falls with distance. Built from the sector's dummies ("loader"
// "sound", "sound_cancel", "sound_source"); radii in inches. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "game/CFader.h"
#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CSoundRes;
class CSoundHandle;
class CPositionalSound;

class CSoundZone {
 public:
  static constexpr float kFadeTime = 1.5f;

  // The zone keeps its own reference to the sound's handle: the resource may go
  // before the zone (a mode switch unloads the general lists, whose sounds a zone
  // may play, before the mode), and the zone must still stop its loop then.
  CSoundZone(const QVec3& position, float radius, CSoundRes* sound);
  // A zone that goes stops its loop and gives its reference back.
  ~CSoundZone();
  CSoundZone(const CSoundZone&) = delete;
  CSoundZone& operator=(const CSoundZone&) = delete;
  // True only on the frame the loop starts.
  bool Update(const QVec3& p, float dt);
  void FadeOut();
  // The loop stopped now, and the dialog manager's music channel cleared when it
  // is this loop's.
  void StopLoop();
  bool IsPlaying() const { return m_bPlaying; }
  const QVec3& GetPosition() const { return m_vPosition; }
  float GetRadius() const { return m_fRadius; }
  bool IsInside() const { return m_bInside; }
  const CFader& GetFader() const { return m_Fader; }
  // The resource the zone was made from: valid only while its list is loaded.
  CSoundRes* GetSound() const { return m_pSound; }

 private:
  QVec3 m_vPosition;
  float m_fRadius;
  CSoundRes* m_pSound;
  CSoundHandle* m_pHandle;  // a reference of its own, from the current sound manager
  int m_iChannel = 0;
  bool m_bInside = false;
  bool m_bPlaying = false;
  CFader m_Fader{kFadeTime};
};

class CSoundCancelZone {
 public:
  CSoundCancelZone(const QVec3& position, float radius) : m_vPosition(position), m_fRadius(radius) {}
  // True on the frame the position enters the zone.
  bool Test(const QVec3& p);

 private:
  QVec3 m_vPosition;
  float m_fRadius;
  bool m_bInside = false;
};

class CSoundZones {
 public:
  CSoundZones();
  ~CSoundZones();
  CSoundZones(const CSoundZones&) = delete;
  CSoundZones& operator=(const CSoundZones&) = delete;

  // Appends a zone per sound dummy (a "sound" naming no sound resource is
  // skipped) and shows the music at once.
  void Load(const CDummyList& dummies);
  void Update(const QVec3& p, float dt);
  void FadeOutAll();
  void Clear();

  int GetZoneCount() const { return static_cast<int>(m_zones.size()); }
  int GetCancelCount() const { return static_cast<int>(m_cancels.size()); }
  int GetSourceCount() const { return static_cast<int>(m_sources.size()); }
  CSoundZone* GetZone(int i) const { return m_zones[static_cast<size_t>(i)].get(); }
  const CPositionalSound* GetSource(int i) const { return m_sources[static_cast<size_t>(i)].get(); }
  const CFader& GetMusicFader() const { return m_MusicFader; }

 private:
  std::vector<std::unique_ptr<CSoundZone>> m_zones;
  std::vector<std::unique_ptr<CSoundCancelZone>> m_cancels;
  std::vector<std::unique_ptr<CPositionalSound>> m_sources;
  CFader m_MusicFader{CSoundZone::kFadeTime};
};
