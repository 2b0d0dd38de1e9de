// The lilies of the rowing race: twelve flowers laid out at random on the lake for
// every race, each with a magic pear and a pollen turbulence, each guarded by a
// slowly turning swirl that pushes boats away. A boat within 3 m of a lily picks
// it; the lily then spins, rises, shrinks and fades out over a second.
//
// CLilyField holds the twelve and their shared effects, lays them out and answers
// the boats' pick, push and nearest-lily questions. Main thread only.
#pragma once
#include <list>

#include "Common/Debug/VarManager/CActivator.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CLightPair;
class CMagicPearManager;
class CMiniMap;
class CPathMesh;
class CSoundHandle;
class CTexture;
class CTurbulenceManager;

// -1 or +1 at random, never 0.
float RandomSign();

class CLily : public CActivator {
 public:
  static constexpr float PICK_DISTANCE_SQ = 13949.973f;  // 118.11 units, 3 m
  static constexpr float SWIRL_RADIUS = 393.7f;          // 10 m
  static constexpr float SWIRL_RATE = 0.2617994f;        // 15 degrees a second
  static constexpr float SWIRL_PUSH = 19.685f;
  static constexpr float MODEL_SCALE = 7;

  // Switched off until laid out; the model "lily" playing its clip.
  CLily();
  // Picked (off) or laid out (on); nothing when unchanged.
  void SetActive(bool on) override;
  ~CLily() override;
  CLily(const CLily&) = delete;
  CLily& operator=(const CLily&) = delete;

  void Update(float dt);
  // Picks the lily when the boat is within 3 m of it; false when already picked.
  bool PickTest(const QVec3& boat);
  // The swirl's push on a boat there; zero once picked.
  QVec3 GetSwirlForce(const QVec3& boat) const;
  QVec3 SwirlForce(const QVec3& boat) const;
  void Draw();

  // How a picked lily is drawn while it fades: raised, turned about z, shrunk and
  // translucent by how far the second has gone.
  struct SFadePose {
    float lift, spin, scale;
    int alpha;
  };
  SFadePose GetFadePose() const;

  // Moves the flower and its swirl there.
  void PlaceAt(const QVec3& position);
  void SetSwirlDirection(const QVec3& direction) { m_vSwirlDir = direction; }
  void SetSwirlSpeed(float speed) { m_fSwirlSpeed = speed; }
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);

  CAnimatedObj* GetModel() const { return m_pModel; }
  const QVec3& GetCentre() const { return m_vCentre; }
  const QVec3& GetSwirlDirection() const { return m_vSwirlDir; }
  float GetSwirlSpeed() const { return m_fSwirlSpeed; }
  float GetFadeTimer() const { return m_fFadeTimer; }
  bool IsFading() const { return m_pfnState == &CLily::StateSpinFade; }

  int m_iPear = 0;
  int m_iTurbulence = 0;

 private:
  void StateSpin(float dt);
  void StateSpinFade(float dt);
  void Rotate(float dt);

  const QMatrix* m_pViewProjection = nullptr;  // not owned
  CAnimatedObj* m_pModel = nullptr;            // owned
  QVec3 m_vCentre{0, 0, 0};
  QVec3 m_vSwirlDir{1, 0, 0};
  float m_fSwirlSpeed;
  float m_fSwirlRadius = SWIRL_RADIUS;
  float m_fFadeTimer = 0;
  float m_fFadeTime = 1.0f;
  void (CLily::*m_pfnState)(float) = &CLily::StateSpin;
};

class CLilyField {
 public:
  static constexpr int LILY_COUNT = 12;
  static constexpr float MIN_SPACING = 393.7f;
  static constexpr float MIN_RADIUS = 629.92f;
  static constexpr float MAX_RADIUS = 4173.2197f;
  // Candidates drawn for one lily before the layout settles for the last one over
  // water (or the lily's previous place).
  static constexpr int MAX_DRAWS = 2000;

  CLilyField() = default;
  ~CLilyField() { Clear(); }
  CLilyField(const CLilyField&) = delete;
  CLilyField& operator=(const CLilyField&) = delete;

  // The twelve lilies (once), new pear and turbulence managers, the pick sound.
  void CreateObjects();
  void Clear();
  // A place no lily may come within 10 m of (a boat's start).
  void AddKeepClear(const QVec3& position);
  // Forgets the keep-clear places (before the starts are added for a new layout).
  void ClearKeepClear();
  // Three lilies in each quarter of the ring 16 m to 106 m round the centre, over
  // ground of the walk mesh, 10 m from each other and from the keep-clear places.
  void Layout(const CPathMesh& mesh);
  void Update(float dt, const QVec3& cameraPosition, const QVec3& cameraDirection);
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  // The first lily, in index order, within reach of the boat: picked, its icon off
  // the minimap, its effects off, the pick sound played. False when none.
  bool PickAt(const QVec3& boat, CMiniMap* minimap);
  QVec3 SwirlForceAt(const QVec3& position) const;
  // The nearest active lily other than `excluded`; lily 0 when none is.
  CLily* FindNearest(const QVec3& position, const CLily* excluded) const;
  int CountActive() const;
  bool IsActive(int index) const;
  // Icons "0".."11" following the lilies.
  void AddMiniMapIcons(CMiniMap* minimap, CTexture* texture);
  void Draw(const QMatrix* viewProjection);
  void DrawPears(const QMatrix& viewProjection);
  void DrawTurbulence(const QMatrix& viewProjection);

  bool IsCreated() const { return m_bCreated; }
  CLily* GetLily(int index) const { return m_pLilies[index]; }
  CMagicPearManager* GetPears() const { return m_pPears; }
  CTurbulenceManager* GetTurbulence() const { return m_pTurbulence; }
  const std::list<QVec3>& GetKeepClear() const { return m_KeepClear; }

 private:
  // A place at least 10 m from every lily but `self` and from the keep-clear places.
  bool IsClear(const QVec3& candidate, const CLily* self) const;

  CLily* m_pLilies[LILY_COUNT] = {};  // owned
  bool m_bCreated = false;
  CMagicPearManager* m_pPears = nullptr;       // owned
  CTurbulenceManager* m_pTurbulence = nullptr;  // owned
  std::list<QVec3> m_KeepClear;
  CSoundHandle* m_pSndPick = nullptr;
};
