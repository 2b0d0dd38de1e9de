// CCompositeGirl: Luna as the player sees her in the world and at home: seven
// CWorldGirl models, one per outfit part, driven together as one dressed figure.
// It builds the parts from the dressing state and the cloth files, colours the
// cloth textures, and adds what belongs to the figure as a whole: footstep dust
// and sounds, the energy gauge, a turn-to-face motion, the dialog hooks and the
// pet riding on her back. Main thread only.
#pragma once
#include <list>

#include "platform/d3d/PlatMath.h"
#include "world/ClothReaders.h"

class CAttachedPokemon;
class CAnimatedObj;
class CDustPuffs;
class CFootsteps;
class CGauge;
class CLightPair;
class CModel;
class CModelInstance;
class CPathMesh;
class CWorldGirl;
class CWorldGirlController;

class CCompositeGirl {
 public:
  static constexpr int kParts = kClothModelParts;
  static constexpr float kTurnRate = 3.9269908f;  // radians per second
  static constexpr float kStepPhaseLeft = 0.29f;
  static constexpr float kStepPhaseRight = 0.79f;

  CCompositeGirl() = default;
  ~CCompositeGirl();
  CCompositeGirl(const CCompositeGirl&) = delete;
  CCompositeGirl& operator=(const CCompositeGirl&) = delete;

  // Reads "cloth_models.xml" and builds the seven parts of the dressing state's
  // styles, colours their cloth textures, makes the dust, footsteps and gauge and,
  // with the pet, puts him on the spine bone. Fatal "Could not load girl models"
  // naming what is missing; fatal for a model without the spine bone.
  void Load(bool withPet);
  void Unload();
  bool IsLoaded() const { return m_bLoaded; }

  void Update(const QVec3& camera, float dt);
  // Only the gauge and the turn (while a conversation holds the girl).
  void UpdateGauge(float dt);
  void Draw();
  void DrawGauge();
  void SetViewProj(const QMatrix* viewProjection, CLightPair* lights);

  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  void SetFacing(const QVec3& direction);
  void SetVisible(bool visible);
  void SetPathMesh(CPathMesh* mesh);
  CModelInstance* GetModelInstance() const;
  CModel** GetPartModel(int i) const;
  CWorldGirl* GetPart(int i) const { return m_apParts[i]; }

  void AddToController(CWorldGirlController* controller);
  void StartIdle();
  void ResetAnimations();
  void RequestBoringGame();
  void RequestEndBoringGame();
  bool IsJumping() const;

  void SetSurface(int surface);
  void ToggleDustFrame(const QMatrix& viewProjection);

  void StartTurnToFace(const QVec3& target);
  bool IsTurnDone() const { return !m_bTurning; }
  float GetTurnRemaining() const { return m_fTurnRemaining; }

  // Dialog hooks: one random talk clip for all parts.
  void Talk();
  void Greet();
  void Listen();
  void Idle();
  // Idle 3, Greet 2, Talk 1, Listen 0; fatal "Undefined NPC state" otherwise.
  int GetDialogState() const;

  bool CanUseEnergyPotion() const;
  bool UseEnergyPotion();

  // Nothing is ever attached: -1.
  float GetNearestAttachedDistance() const;

  CGauge* GetGauge() const { return m_pGauge; }
  CDustPuffs* GetDust() const { return m_pDust; }
  CAttachedPokemon* GetPet() const { return m_pPet; }
  int GetPetDraws() const { return m_iPetDraws; }

 private:
  void TurnStep(float dt);
  QVec3 GetPos() const;

  CWorldGirl* m_apParts[kParts] = {};
  bool m_bLoaded = false;
  CDustPuffs* m_pDust = nullptr;
  CFootsteps* m_pFootsteps = nullptr;
  CGauge* m_pGauge = nullptr;
  float m_fLastStepPhase = 0;
  bool m_bWasJumping = false;
  CAttachedPokemon* m_pPet = nullptr;
  std::list<CAnimatedObj*> m_Attached;
  const QMatrix* m_pViewProjection = nullptr;
  CLightPair* m_pLights = nullptr;
  float m_fTurnRemaining = 0;
  bool m_bTurning = false;
  bool m_bVisible = true;
  int m_iPetDraws = 0;  // how often the pet was drawn (for the tests)
};
