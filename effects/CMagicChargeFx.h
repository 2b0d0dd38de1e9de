// CMagicChargeFx: magic gathered at a point and released. While the player
// charges, up to fifty glowing motes appear one by one and circle the point under a
// bright flash; on Discharge they spiral in, the flash goes out, three rings and
// seven rays flare at the point and the motes fly off, sink and fade. Release lets
// them go without the burst. Drawn from the textures "magic2", "balts_blyns", "ray"
// and "circle" (fatal "Failed to load texture %s" without one). Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/d3d/PlatMath.h"

class CGPSprite;
class CTexture;

class CMagicChargeFx {
 public:
  static constexpr int kMotes = 50;
  static constexpr int kRings = 3;
  static constexpr int kRays = 7;
  static constexpr float kBurstDelay = 0.33f;
  static constexpr float kFlashSize = 80.0f;
  static constexpr uint8_t kFlashAlpha = 64;

  struct SVertex {
    float position[4];
    uint8_t r, g, b, a;  // 0..128 scale
    float u, v;
  };

  enum EMoteState { MOTE_ORBIT, MOTE_SHRINK, MOTE_FLY, MOTE_FADE, MOTE_RELEASE };

  struct SMote {
    float orbitAngle = 0;
    float orbitRadius = 0;
    float orbitSpeed = 0;
    float size = 4.0f;
    float phaseTimer = 0;
    float shrinkTime = 0;
    float flyTime = 0;
    float fadeTime = 0;
    bool onScreen = false;
    uint8_t haloAlpha = 20;
    uint8_t coreAlpha = 128;
    float bob[3] = {0, 0, 0};
    float bobAmplitude = 0;
    QVec3 flyDirection{0, 0, 0};
    QVec3 lastOffset{0, 0, 0};
    SVertex corners[4];
    EMoteState state = MOTE_ORBIT;
  };

  struct SRing {
    SVertex corners[4];
    float timer = 0;
    float duration = 0;
    float startSize = 0;
    float endSize = 0;
    uint8_t alpha = 0;
    bool active = false;
  };

  struct SRay {
    SVertex corners[4];
    QVec3 widthAxis{0, 0, 0};
    QVec3 lengthAxis{0, 0, 0};
    float timer = 0;
    float duration = 0;
    float startLength = 0;
    float endLength = 0;
    uint8_t alpha = 0;
  };

  CMagicChargeFx();
  ~CMagicChargeFx();
  CMagicChargeFx(const CMagicChargeFx&) = delete;
  CMagicChargeFx& operator=(const CMagicChargeFx&) = delete;

  // Starts a new charge at the point: no motes, the burst re-armed, the flash shown.
  void SetTarget(const QVec3& target);
  // Launches motes up to trunc(progress x 50); falling or beyond 50 launches none.
  void SetProgress(float progress);
  // Every flying mote's orbit speed, at least 0.5 radians a second.
  void SetOrbitSpeed(float speed);
  // The size of every mote (4 at construction): its halo is that wide.
  void SetParticleSize(float size);
  // The motes spiral in; the burst fires half the burst delay later.
  void Discharge();
  // The motes shoot outward and fade within a second; no burst.
  void Release();
  // The camera is not read; `view` is the view direction.
  void Update(float dt, const QVec3& camera, const QVec3& view);
  void Render(const QMatrix& viewProjection);

  unsigned GetFlyingCount() const { return m_uFlying; }
  const SMote& GetMote(int i) const { return m_aMotes[i]; }
  const SRing& GetRing(int i) const { return m_aRings[i]; }
  const SRay& GetRay(int i) const { return m_aRays[i]; }
  const SVertex& GetFlashCorner(int i) const { return m_aFlash[i]; }
  bool IsFlashShown() const { return m_bFlashShown; }
  float GetBurstTimer() const { return m_fBurstTimer; }
  const QVec3& GetTarget() const { return m_vTarget; }
  // Motes found on screen by the last Render.
  int GetDrawnMoteCount() const { return m_iDrawn; }

 private:
  void Launch(SMote& mote);
  QVec3 StepMote(SMote& mote, float dt);
  static void SetMoteAlpha(SMote& mote, float c);
  void BuildMoteCorners(SMote& mote, const QVec3& p, const QVec3& right, const QVec3& up);
  void PrepareBurst();
  void FireBurst(const QVec3& view);
  void UpdateBurst(float dt, const QVec3& right, const QVec3& up);
  void BuildFlash(const QVec3& right, const QVec3& up);
  // Projects the mote's two corner pairs; true when both are on screen.
  bool ProjectMote(const SMote& mote, const QMatrix& m, float out[4][3]) const;
  static void DrawQuadStrip(CTexture* texture, const SVertex* corners, int count, const QMatrix& m);

  SMote m_aMotes[kMotes];
  std::unique_ptr<CGPSprite> m_pSprites;
  CTexture* m_pMoteTexture;
  CTexture* m_pFlashTexture;
  CTexture* m_pRayTexture;
  CTexture* m_pCircleTexture;
  QVec3 m_vTarget{0, 0, 0};
  unsigned m_uFlying = 0;
  float m_fBurstDelay = kBurstDelay;
  float m_fBurstTimer = 0;
  SRing m_aRings[kRings];
  SRay m_aRays[kRays];
  QVec3 m_vBurstPosition{0, 0, 0};
  SVertex m_aFlash[4];
  float m_fFlashSize = kFlashSize;
  uint8_t m_byFlashAlpha = kFlashAlpha;
  bool m_bFlashShown = true;
  int m_iDrawn = 0;
};
