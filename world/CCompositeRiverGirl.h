// Luna crossing the river: seven river-girl parts (one per outfit model, part 0
// leading) given the same commands, the pet on part 0's back, and the render
// object that draws them all. At load the head bone's motion through the two jump
// clips is measured: offsets A and B (the head's total displacement) and the
// 32-sample curve that paces every jump. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Ostrel_src/CObjectList.h"
#include "scene/obj.h"
#include "world/CRiverGirl.h"

class CAttachedPokemon;
class CLightPair;
class CSmartRenderer;

// Draws the seven parts and the pet (none owned); always in the opaque band.
class CRiverGirlRenderer : public CBaseRenderObj {
 public:
  static constexpr int kParts = 7;
  CRiverGirlRenderer() : CBaseRenderObj(1) {}
  void Set(const std::array<CRiverGirl*, kParts>& parts, CAttachedPokemon* pet);
  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  // From part 0's position.
  float GetDistanceSq(const QVec3& eye) override;
  // Every part, then the pet on part 0's spine when the live save owns him and part
  // 0 is visible.
  void Render(CRenderer* renderer) override;

 private:
  std::array<CRiverGirl*, kParts> m_apParts{};
  CAttachedPokemon* m_pPet = nullptr;
};

class CCompositeRiverGirl {
 public:
  static constexpr int kParts = CRiverGirlRenderer::kParts;
  static constexpr int kCurveCount = 32;
  static constexpr const char* HEAD_BONE = "__BONE__Bip01 Head";
  static constexpr const char* SPINE_BONE = "__BONE__Bip01 Spine1";

  struct SJumpData {
    QVec3 offsetA{0, 0, 0};
    QVec3 offsetB{0, 0, 0};
    float curve[kCurveCount] = {};
  };

  CCompositeRiverGirl();
  ~CCompositeRiverGirl();
  CCompositeRiverGirl(const CCompositeRiverGirl&) = delete;
  CCompositeRiverGirl& operator=(const CCompositeRiverGirl&) = delete;

  // Measures the jump clips on the body model `bodyModel` (a model file): fatal
  // "Bone %s not found in %s" without the head bone. A clip that does not move the
  // head gives the linear curve i / 32.
  static SJumpData MeasureJumps(const char* bodyModel);

  // Builds the parts from the outfit's seven model files (index 4 the body), the
  // jump data and the pet. Only when not loaded.
  void Load(const std::array<std::string, kParts>& models);
  // The same with the model files of the dressing state's outfit from the cloth
  // files; fatal "Could not load girl models" naming what is missing.
  void Load();
  void Unload();
  bool IsLoaded() const { return m_bLoaded; }

  void Update(float dt);
  void AddMove(float metres);
  void AddTurn(float angle);
  void AddTurnTimed(float angle, float seconds);
  float TurnToward(const QVec3& direction);
  float AddJump(const QVec3& target);
  // Clip 1 when the direction is negative, else 0.
  void AddFall(float direction);
  void AddSink(float direction, const QVec3* reference);
  // One random clip, the same for all parts.
  void AddBalance();
  void ClearQueue();
  bool IsQueueEmpty() const;

  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  void SetVisible(bool visible);
  void SetPathMesh(CPathMesh* mesh);
  // Each part onto the walk mesh's ground, when it has one.
  void SnapToGround();
  void SetViewProj(const QMatrix* viewProjection, CLightPair* lights = nullptr);
  CModelInstance* GetModelInstance() const;
  void SubmitToRenderer(CSmartRenderer* renderer);
  // The seven parts pushed at the list's front, part 0 first (part 6 ends up first).
  void AddToList(CObjectList<CObj>& list);

  CRiverGirl* GetPart(int i) const { return m_apParts[i]; }
  CAttachedPokemon* GetPet() const { return m_pPet.get(); }
  const SJumpData& GetJumpData() const { return m_Jump; }
  CRiverGirlRenderer& GetRenderer() { return m_Renderer; }

 private:
  std::array<CRiverGirl*, kParts> m_apParts{};  // owned
  bool m_bLoaded = false;
  std::unique_ptr<CAttachedPokemon> m_pPet;
  SJumpData m_Jump;
  CRiverGirlRenderer m_Renderer;
};
