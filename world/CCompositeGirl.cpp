// Luna's dressed figure in the world.
#include "world/CCompositeGirl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CDustPuffs.h"
#include "game/CGameData.h"
#include "platform/d3d/PlatDevice.h"
#include "resources/xml.h"
#include "world/CAttachedPokemon.h"
#include "world/CGauge.h"
#include "world/CWorldGirl.h"
#include "world/CWorldGirlController.h"

namespace {
// Keeps a set of separate part models acting as one figure. Orders such as position, rotation,
// visibility and talk clips are passed on to all parts, while questions about position, facing,
// step phase or jumping are answered by part 0 alone, so the parts must stay in the same state.
// Load has to come first, because most methods use the parts, dust, footsteps and gauge without a
// null test. In a frame, Update settles gauge and turn, moves the parts and derives dust and step
// sounds from part 0; Draw then uses the matrix and lights left by SetViewProj.
const char kCompositeGirlFile[] = "compositegirl";
const char kSpineBone[] = "__BONE__Bip01 Spine1";
}  // namespace

// The parts and effects are owned and deleted by Unload; the attached objects are not, so their
// pointers are merely dropped.
CCompositeGirl::~CCompositeGirl() {
  Unload();
  m_Attached.clear();
}

// Call it on an unloaded figure only: the pointers are overwritten without freeing what they held.
// The parts come first because the pet needs a bone of part 0's model.
void CCompositeGirl::Load(bool withPet) {
  std::string files[kParts];
  std::string problem;
  if (!ReadClothModelFiles(files, &problem)) {
    if (problem.empty())
      OSTREL_FATAL_AT(kCompositeGirlFile, 213, "Could not load girl models");
    OSTREL_FATAL_AT(kCompositeGirlFile, 213, "Could not load girl models: %s", problem.c_str());
  }
  for (int i = 0; i < kParts; ++i)
    m_apParts[i] = new CWorldGirl(files[i].c_str());
  for (int i = 0; i < kClothParts; ++i) {
    const SClothChoice c = GetClothChoice(i);
    BuildClothTextures(i, c.style, c.blend, c.colour);
  }
  m_pDust = new CDustPuffs;
  m_pFootsteps = new CFootsteps;
  m_pGauge = new CGauge(nullptr, nullptr);
  m_fLastStepPhase = 0;
  m_bWasJumping = false;
  m_pViewProjection = nullptr;
  m_pLights = nullptr;
  if (withPet) {
    // A missing instance or model gives a null bone too, so all three cases end in the same fatal
    // message.
    CModelInstance* instance = m_apParts[0]->GetModel();
    CBone* bone = instance && instance->m_pModel ? instance->m_pModel->FindBone(kSpineBone) : nullptr;
    if (!bone)
      OSTREL_FATAL_AT(kCompositeGirlFile, 260, "Bone %s not found in model %s", kSpineBone, files[0].c_str());
    m_pPet = new CAttachedPokemon(bone);
  }
  m_bLoaded = true;
}

// Does nothing unless loaded, so a second call, or the destructor after an explicit Unload, is
// harmless.
void CCompositeGirl::Unload() {
  if (!m_bLoaded)
    return;
  for (CWorldGirl*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
  delete m_pDust;
  m_pDust = nullptr;
  delete m_pFootsteps;
  m_pFootsteps = nullptr;
  delete m_pGauge;
  m_pGauge = nullptr;
  delete m_pPet;
  // The null matters: Load(false) never touches this pointer, and Update and Draw take null to
  // mean that there is no pet.
  m_pPet = nullptr;
  // A half-finished turn would otherwise carry on with the models of the next Load.
  m_bTurning = false;
  m_bLoaded = false;
}

QVec3 CCompositeGirl::GetPos() const { return m_apParts[0]->GetPos(); }

// Idle is tested first, then running; whatever is left counts as walking. The turn is advanced
// here so that it also runs when Update is not called.
void CCompositeGirl::UpdateGauge(float dt) {
  CWorldGirl* lead = m_apParts[0];
  const int mode = lead->IsIdle() ? CGauge::kModeIdle : (lead->IsRunning() ? CGauge::kModeRun : CGauge::kModeWalk);
  m_pGauge->Update(dt, mode, -1);
  TurnStep(dt);
}

// The gauge goes first so that an empty one stops the running before the parts move in this same
// frame.
void CCompositeGirl::Update(const QVec3& camera, float dt) {
  UpdateGauge(dt);
  // No running on an empty gauge.
  if (m_pGauge->GetFill() < 0.0001f)
    for (CWorldGirl* part : m_apParts)
      part->StopRunning();
  for (CWorldGirl* part : m_apParts)
    part->Update(camera, dt);
  CWorldGirl* lead = m_apParts[0];
  const float phase = lead->GetStepPhase();
  // A foot comes down when the phase passes its mark between two frames: 0.25 then 0.31 passes
  // 0.29 and gives the left step. A wrap from 0.9 to 0.1 passes neither mark, and a negative phase
  // on either frame gives no step.
  if (phase >= 0 && m_fLastStepPhase >= 0) {
    const QVec3 d = lead->GetFacing();
    // GetFacing points against the walking direction, hence the minus in "ahead". Facing (0, 1, 0)
    // gives side (1, 0, 0): the puff lands 5 units along -y, shifted 4 towards -x for the left
    // step and +x for the right.
    const QVec3 side(d.y, -d.x, 0);
    const QVec3 ahead = d * -5.0f;
    const QVec3 pos = GetPos();
    if (phase >= kStepPhaseLeft && m_fLastStepPhase <= kStepPhaseLeft) {
      m_pDust->Spawn(pos + ahead - side * 4.0f);
      m_pFootsteps->Play(1);
    } else if (phase >= kStepPhaseRight && m_fLastStepPhase <= kStepPhaseRight) {
      m_pDust->Spawn(pos + ahead + side * 4.0f);
      m_pFootsteps->Play(0);
    }
  }
  m_fLastStepPhase = phase;
  const bool jumping = lead->IsJumping();
  // Any change counts, so both take-off and landing raise dust.
  if (jumping != m_bWasJumping)
    m_pDust->Spawn(GetPos());
  m_bWasJumping = jumping;
  m_pDust->Update(dt, camera);
  if (m_pPet)
    m_pPet->Update(dt, lead->GetModel());
}

void CCompositeGirl::Draw() {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_NONE);
  for (CWorldGirl* part : m_apParts)
    part->Draw(false, false, 128);
  if (m_pPet) {
    // Placed at draw time, after the parts have been posed, and even when the pet is then not
    // drawn.
    m_pPet->PlaceOnBone(m_apParts[0]->GetModel());
    if (CGameData::GetInstance()->GetLiveSlot().IsPetOwned() && m_bVisible) {
      m_pPet->Draw();
      ++m_iPetDraws;
    }
  }
  for (CAnimatedObj* object : m_Attached) {
    object->SetViewProjection(m_pViewProjection, m_pLights);
    object->Draw(false, false, 128);
  }
  // Linear is set outright, not restored from an earlier value, so later drawing finds linear
  // whatever was set before.
  device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_LINEAR);
}

void CCompositeGirl::DrawGauge() { m_pGauge->Draw(); }

// Only the pointers are kept for the attached objects, so matrix and lights must stay alive until
// Draw has run.
void CCompositeGirl::SetViewProj(const QMatrix* viewProjection, CLightPair* lights) {
  for (CWorldGirl* part : m_apParts)
    part->SetViewProjection(viewProjection, lights);
  if (m_pPet)
    m_pPet->SetViewProj(viewProjection);
  m_pViewProjection = viewProjection;
  m_pLights = lights;
}

void CCompositeGirl::SetPosition(const QVec3& position) {
  for (CWorldGirl* part : m_apParts)
    part->SetPosition(position);
}

void CCompositeGirl::SetRotation(const QMatrix& rotation) {
  for (CWorldGirl* part : m_apParts)
    part->SetRotation(rotation);
}

// Builds the matrix from d as its second row, d turned a quarter in the ground plane as the first,
// and straight up as the third. Nothing is normalised, so d should have length 1; (0, 1, 0) gives
// the identity.
void CCompositeGirl::SetFacing(const QVec3& d) {
  QMatrix r;
  MatrixIdentity(&r);
  r._11 = d.y;
  r._12 = -d.x;
  r._13 = 0;
  r._21 = d.x;
  r._22 = d.y;
  r._23 = d.z;
  r._31 = 0;
  r._32 = 0;
  r._33 = 1;
  SetRotation(r);
}

void CCompositeGirl::SetVisible(bool visible) {
  // Remembered here as well because Draw needs it to hide the pet along with the parts.
  m_bVisible = visible;
  for (CWorldGirl* part : m_apParts)
    part->SetVisible(visible);
}

void CCompositeGirl::SetPathMesh(CPathMesh* mesh) {
  for (CWorldGirl* part : m_apParts)
    part->SetPathMesh(mesh);
}

CModelInstance* CCompositeGirl::GetModelInstance() const { return m_apParts[0]->GetModel(); }

// Returns the address of the part's model pointer, so writing through it changes the model that
// the part uses.
CModel** CCompositeGirl::GetPartModel(int i) const { return &m_apParts[i]->GetModel()->m_pModel; }

void CCompositeGirl::AddToController(CWorldGirlController* controller) {
  for (CWorldGirl* part : m_apParts)
    controller->AddModel(part);
}

void CCompositeGirl::StartIdle() {
  for (CWorldGirl* part : m_apParts)
    part->StartIdle();
}

void CCompositeGirl::ResetAnimations() {
  for (CWorldGirl* part : m_apParts)
    part->ResetAnimations();
}

void CCompositeGirl::RequestBoringGame() {
  for (CWorldGirl* part : m_apParts)
    part->RequestBoringGame();
}

void CCompositeGirl::RequestEndBoringGame() {
  for (CWorldGirl* part : m_apParts)
    part->RequestEndBoringGame();
}

bool CCompositeGirl::IsJumping() const { return m_apParts[0]->IsJumping(); }

void CCompositeGirl::SetSurface(int surface) {
  m_pDust->SelectTexture(surface);
  m_pFootsteps->SetSurface(surface);
}

void CCompositeGirl::ToggleDustFrame(const QMatrix& viewProjection) { m_pDust->ToggleFrame(viewProjection); }

// Only works out the signed angle; TurnStep carries the turn out over the following frames.
void CCompositeGirl::StartTurnToFace(const QVec3& target) {
  QVec3 dir = target - GetPos();
  // A target at her feet gives no direction: no turn.
  if (Vec3Length(&dir) < 1e-4f) {
    m_fTurnRemaining = 0;
    m_bTurning = false;
    return;
  }
  Vec3Normalize(&dir, &dir);
  const QVec3 walking = m_apParts[0]->GetFacing() * -1.0f;
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  float angle = std::acos(std::clamp(Vec3Dot(&walking, &dir), -1.0f, 1.0f));
  const QMatrix& r = m_apParts[0]->GetModel()->m_mRotation;
  const QVec3 right(r._11, r._12, r._13);
  // acos yields 0 to pi without a side; the rotation's first row tells on which side the target
  // lies, and so the sign.
  if (Vec3Dot(&right, &dir) < 0)
    angle = -angle;
  m_fTurnRemaining = angle;
  m_bTurning = true;
}

// Turns at a fixed rate, so a half turn takes 3.1416 / 3.927 = 0.8 seconds.
void CCompositeGirl::TurnStep(float dt) {
  if (!m_bTurning)
    return;
  float step = (m_fTurnRemaining < 0 ? -1.0f : 1.0f) * kTurnRate * dt;
  // The last step is cut to what is left. With 0.5 remaining and dt 0.1, the first step is 0.393
  // and the second is cut to 0.107; the remainder is then exactly 0, which the equality test below
  // relies on.
  if (std::fabs(step) >= std::fabs(m_fTurnRemaining))
    step = m_fTurnRemaining;
  QMatrix turn, rotation;
  MatrixRotationZ(&turn, step);
  MatrixMultiply(&rotation, &m_apParts[0]->GetModel()->m_mRotation, &turn);
  SetRotation(rotation);
  m_fTurnRemaining -= step;
  if (m_fTurnRemaining == 0)
    m_bTurning = false;
}

void CCompositeGirl::Talk() {
  // Drawn once, outside the loop; a draw for each part would let the parts play different clips.
  const int index = std::rand() % 3;
  for (CWorldGirl* part : m_apParts)
    part->Talk(index);
}

void CCompositeGirl::Greet() {
  for (CWorldGirl* part : m_apParts)
    part->Greet();
}

void CCompositeGirl::Listen() {
  for (CWorldGirl* part : m_apParts)
    part->Listen();
}

void CCompositeGirl::Idle() {
  for (CWorldGirl* part : m_apParts)
    part->Idle();
}

int CCompositeGirl::GetDialogState() const { return m_apParts[0]->GetDialogState(); }

bool CCompositeGirl::CanUseEnergyPotion() const { return !m_pGauge->IsRefilling() && !m_pGauge->IsFull(); }

// False means that the gauge was left alone, so the caller can tell whether the potion took
// effect.
bool CCompositeGirl::UseEnergyPotion() {
  if (!CanUseEnergyPotion())
    return false;
  m_pGauge->StartRefill();
  return true;
}

float CCompositeGirl::GetNearestAttachedDistance() const {
  if (m_Attached.empty())
    return -1;
  // A length is never negative, so -1 can stand for "none measured yet".
  float best = -1;
  const QVec3 pos = GetPos();
  for (CAnimatedObj* object : m_Attached) {
    QVec3 p;
    object->GetPosition(&p);
    QVec3 d = p - pos;
    const float dist = Vec3Length(&d);
    if (best < 0 || dist < best)
      best = dist;
  }
  return best;
}
