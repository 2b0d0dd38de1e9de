// Plasma-ball teleports: glowing balls of the MobID's colours that circle over a
// loop of level dummies, drift toward Luna when she comes within 200 units, swallow
// her in a white flash and then vanish; the world starts the battle against the
// ball's MobID. CPlasmaBallManager holds the balls of the current sector;
// CPlasmaBallStates is the saved table of used balls (60 entries of use count and
// wait count, sector x 10 + ball) with the global switch byte, 484 bytes at offset
// 49364 of the save slot.
//
// World API: the sector load makes a CPlasmaBallManager(sector index) and hands it
// the level's dummy groups (CEditorLevelLoader::ExtractPlasmaBalls); each frame
// Update (dt, camera position, Luna's position) -> 0 nothing, 1 approaching, 2
// swallowing, 3 done; on 3 TakeActiveBall (true) -> the MobID of the next fight;
// Render (view-projection) with the scene and RenderFlash after it. On entering a
// sector, before its balls are made: GetPlasmaBallStates()->CountDown (sector).
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"
#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"
#include "scene/dummypath.h"

class CDebugVarManager;
class CSaveSlot;
class CTexture;

class CPlasmaBallStates {
 public:
  static constexpr int kSectors = 6;
  static constexpr int kBallsPerSector = 10;
  static constexpr int kBytes = 484;
  static constexpr int kSwitchByte = 480;

  // Cleared and switched on.
  CPlasmaBallStates() { Reset(); }

  // Every entry cleared, the balls switched on (a new save slot).
  void Reset();
  // Every entry cleared; the switch stays.
  void Clear();
  // Every wait count of the sector above 0 goes down by one; a sector outside 0..5
  // does nothing.
  void CountDown(int sector);
  // Counts a use when the ball is available: use count + 1, wait count = use count.
  void Use(int sector, int ball);
  // 0 for a sector or ball outside the table.
  int GetUseCount(int sector, int ball) const;
  int GetWaitCount(int sector, int ball) const;
  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }

  // The 484 bytes at the slot's plasma-ball offset, little-endian.
  void SaveToSlot(CSaveSlot& slot) const;
  void LoadFromSlot(const CSaveSlot& slot);
  void Write(uint8_t* bytes) const;
  void Read(const uint8_t* bytes);
  // "Show plasma balls" on the switch.
  void RegisterDebugVars(CDebugVarManager& manager);

 private:
  int32_t m_aiUses[kSectors * kBallsPerSector] = {};
  int32_t m_aiWaits[kSectors * kBallsPerSector] = {};
  bool m_bEnabled = true;
};

// The one table of the running game.
CPlasmaBallStates* GetPlasmaBallStates();

class CPlasmaBall : public CActivator {
 public:
  enum ECode { CODE_NONE = 0, CODE_APPROACH = 1, CODE_ABSORB = 2, CODE_DONE = 3 };
  enum EState { STATE_ROAM, STATE_APPROACH, STATE_ABSORB, STATE_VANISH };
  static constexpr int kBeams = 4, kRings = 2, kSparks = 10;
  static constexpr float kRadius = 200.0f;
  static constexpr float kAbsorbTime = 0.7f;

  struct SVertex {
    float x = 0, y = 0, z = 0, w = 1;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float u = 0, v = 0;
  };
  class CBeam {
   public:
    CTexture* m_pTexture = nullptr;
    float m_fSize = 0;
    float m_fSpin = 0;
    uint8_t m_aColor[4] = {};
    float m_fAngle = 0;
    float m_fGrowTimer = 0, m_fGrowLength = 0;
    bool m_bGrowing = false;
    SVertex m_aVertices[4];
    // Spin, growth and the four corners around `centre` facing along `view`.
    void Update(float dt, const QVec3& centre, const QVec3& view);
    // The half-size of this frame.
    float m_fHalfSize = 0;
  };
  class CRing {
   public:
    CTexture* m_pTexture = nullptr;
    float m_fWidth = 0;
    SVertex m_aVertices[4];
  };
  class CSpark {
   public:
    CTexture* m_pTexture = nullptr;
    float m_fLength = 27.559f, m_fLengthSpread = 19.685f;
    float m_fShowTime = 0.04f, m_fPauseTime = 0.06f;
    uint8_t m_aLower[3] = {}, m_aUpper[3] = {};
    float m_fShown = 0.04f;
    float m_fPause = 0;
    QVec3 m_vDirection{1, 0, 0};
    QVec3 m_avCorners[4];
    SVertex m_aVertices[4];
    uint8_t m_aColor[3] = {};
    // True while drawn: the pause is over and the shown time is left.
    bool IsShown() const { return m_fPause <= 0 && m_fShown > 0; }
    void Update(float dt, const QVec3& centre, const QVec3& view);
    void NewZap(const QVec3& view);
    int GetAlpha() const;
  };

  // A ball on the loop of the group's dummies around dummy `teleport` (an index
  // into the group), of the colours of `mobId` (0..8; 9 takes kind 0's). The three
  // textures come from the Texture group.
  CPlasmaBall(const CDummyGroup& group, int teleport, int mobId);
  ~CPlasmaBall() override;

  // The state's step: returns an ECode.
  int Update(float dt, const QVec3& camera, const QVec3& luna);
  // Rings, shown sparks and beams; nothing while vanishing.
  void Render(const QMatrix& viewProjection);
  // The white flash while swallowing and vanishing.
  void RenderFlash();
  // 0..128.
  int GetFlashAlpha() const;

  EState GetState() const { return m_eState; }
  int GetMobID() const { return m_iMobID; }
  float GetTimer() const { return m_fTimer; }
  float GetLoopPosition() const { return m_fLoopPosition; }
  float GetLoopSpeed() const { return m_fLoopSpeed; }
  const QVec3& GetOffset() const { return m_vOffset; }
  void SetOffset(const QVec3& offset) { m_vOffset = offset; }
  // Loop point + offset.
  QVec3 GetPosition() const;
  const CBeam& GetBeam(int i) const { return m_aBeams[i]; }
  const CRing& GetRing(int i) const { return m_aRings[i]; }
  const CSpark& GetSpark(int i) const { return m_aSparks[i]; }
  // Ball colour of a kind 0..8 (9 as 0), as red, green, blue.
  static const uint8_t* BallColor(int mobId);

 private:
  void UpdateVisuals(float dt, const QVec3& position, const QVec3& camera);
  static void DrawFan(CTexture* texture, const SVertex* vertices, int alpha);

  CCircularPath m_Loop;
  float m_fLoopPosition = 0;
  float m_fLoopSpeed = 0;
  float m_fTimer = 0;
  QVec3 m_vOffset{0, 0, 0};
  QVec3 m_vCentre{0, 0, 0};  // where a loop that could not be built stays
  int m_iMobID;
  CBeam m_aBeams[kBeams];
  CRing m_aRings[kRings];
  CSpark m_aSparks[kSparks];
  EState m_eState = STATE_ROAM;
};

class CPlasmaBallManager : public CActivator {
 public:
  explicit CPlasmaBallManager(int sector = 0);
  ~CPlasmaBallManager() override;
  CPlasmaBallManager(const CPlasmaBallManager&) = delete;
  CPlasmaBallManager& operator=(const CPlasmaBallManager&) = delete;

  // The first dummy whose "loader" is "teleport" (any case) makes a ball, active
  // when its wait count is 0; false (nothing made) without one. A sector's 11th ball
  // and a MobID outside 0..9 make no ball (a debug-console line) but take the group.
  bool AddFromLevelObject(CDummyGroup* group);
  // The switch byte sets the manager's switch; off gives 0. Else every active ball
  // steps and the highest code is returned.
  int Update(float dt, const QVec3& camera, const QVec3& luna);
  // The MobID of the first ball vanishing or at the end of swallowing; -1 when none.
  // With `count`, the use is counted in the states (once per ball: see Use).
  int TakeActiveBall(bool count);
  void Render(const QMatrix& viewProjection);
  void RenderFlash();

  void SetSector(int sector) { m_iSector = sector; }
  int GetSector() const { return m_iSector; }
  int GetBallCount() const { return static_cast<int>(m_Balls.size()); }
  CPlasmaBall* GetBall(int i) const { return m_Balls[static_cast<size_t>(i)].get(); }

 private:
  std::vector<std::unique_ptr<CPlasmaBall>> m_Balls;
  int m_iSector;
};
