// CRayBurst: the small emitter of flat rays behind the gathering energy, the
// trails and the impact bursts of the strike effects. Each ray is a quad from the
// emitter's centre out to a tip that travels away in the ray's own direction,
// widening as it goes and fading in and out over its life. The emitter keeps its
// own clock (Ostrel_GetTime) and draws itself additively through g_Triangle3D.
//
// The owner places it every frame (SetPosition, then Update), starts and stops it
// and draws it. Nothing is allocated after Init. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CTexture;

class CRayBurst {
 public:
  struct SRay {
    bool m_bAlive = false;
    QVec3 m_vCornerA;  // outer edge of the quad, A and B
    QVec3 m_vCornerB;
    uint8_t m_ucAlpha = 0;  // 0..128
    float m_fProgress = 0;  // 0..1 over the ray's life
    float m_fAngleX = 0, m_fAngleY = 0, m_fAngleZ = 0;
    float m_fBirthTime = 0;
  };

  // Axes of single-axis mode.
  enum { AXIS_Z = 1, AXIS_Y = 2, AXIS_X = 3 };

  CRayBurst() = default;
  CRayBurst(const CRayBurst&) = delete;
  CRayBurst& operator=(const CRayBurst&) = delete;

  // Every setting back to its default and `count` dead rays at the centre. The
  // length is `length` with `ownLength`, else the width. Neither the texture nor
  // the matrix is owned. A count below 1 makes an emitter that never spawns or draws.
  void Init(CTexture* texture, const QMatrix* viewProjection, int count, float width, float length, bool ownLength);
  // Starts a run of `duration` seconds whose reach goes from `from` towards `to`;
  // ignored while running (and by an emitter without rays).
  void Start(float duration, float from, float to);
  // Inactive; the rays keep their state.
  void Stop() { m_bActive = false; }
  void SetPosition(const QVec3& centre) { m_vCentre = centre; }

  // Orientation rules, read by the next Start.
  void SetAngleRange(bool on, float minimum, float maximum);
  void SetAxis(bool on, int axis);
  void SetRandomAxisAngle(bool on) { m_bRandomAxisAngle = on; }
  // Read by the next Update.
  void SetSpin(float x, float y, float z) { m_vSpin = QVec3(x, y, z); }
  void SetGrowOutward(bool on) { m_bGrowOutward = on; }
  void SetAnimateDistance(bool on) { m_bAnimateDistance = on; }
  void SetBurst(bool on) { m_bBurst = on; }
  // Read by the next Draw.
  void SetAlphaScale(float scale) { m_fAlphaScale = scale; }
  void SetTexture(CTexture* texture) { m_pTexture = texture; }
  void SetColour(uint8_t r, uint8_t g, uint8_t b);

  // Once per frame after SetPosition: spawns, ages and places the rays; the run
  // ends once its duration has passed (this update still runs in full).
  void Update();
  // Every live ray, when active with a texture and a matrix (a dead ray has alpha 0).
  void Draw();

  float GetProgress() const { return m_fProgress; }
  bool IsActive() const { return m_bActive; }
  float GetFade() const { return m_fFade; }
  float GetReach() const { return m_fReach; }
  float GetRayLifetime() const { return m_fRayLifetime; }
  int GetRayCount() const { return static_cast<int>(m_Rays.size()); }
  int GetRaysStarted() const { return m_iRaysStarted; }
  const SRay& GetRay(int i) const { return m_Rays[static_cast<size_t>(i)]; }
  const QVec3& GetPosition() const { return m_vCentre; }
  CTexture* GetTexture() const { return m_pTexture; }
  // The alpha a ray is drawn with: low 8 bits of ray alpha x alpha scale x fade.
  uint8_t GetDrawAlpha(const SRay& ray) const;

 private:
  // The ray's corners for progress p under its three angles.
  void PlaceRay(SRay& ray, float p) const;
  float RandomIn(float minimum, float maximum) const;

  QVec3 m_vCentre;
  CTexture* m_pTexture = nullptr;
  const QMatrix* m_pViewProjection = nullptr;
  float m_fDuration = 0;
  float m_fStartTime = 0;
  float m_fProgress = 0;
  float m_fFade = 0;
  bool m_bActive = false;
  bool m_bAngleRange = false;
  bool m_bSingleAxis = false;
  bool m_bGrowOutward = true;
  bool m_bAnimateDistance = true;
  bool m_bBurst = false;
  bool m_bRandomAxisAngle = true;
  float m_fAngleMin = 0;
  float m_fAngleMax = 0;
  int m_iAxis = 0;
  float m_fReach = 20;
  float m_fDistanceFrom = 0;
  float m_fDistanceTo = 0;
  float m_fRayLifetime = 0;
  float m_fWidth = 0;
  float m_fLength = 0;
  QVec3 m_vSpin;
  int m_iRaysStarted = 0;
  float m_fSpawnInterval = 0;
  float m_fAlphaScale = 1;
  uint8_t m_ucR = 128, m_ucG = 128, m_ucB = 128;
  std::vector<SRay> m_Rays;  // sized by Init, never resized after
};

// Elapsed time as a fraction of a span, at most 1; a span of 0 (or less) is over
// at once and gives 1. Shared by the emitter and the strike phases.
float SpanFraction(float elapsed, float span);
