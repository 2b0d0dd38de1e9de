// Luna's river figure: seven parts in lock step, the jump data and the renderer.
#include "world/CCompositeRiverGirl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/smartrender.h"
#include "world/CAttachedPokemon.h"
#include "world/ClothReaders.h"
#include "world/animtracks.h"
#include "world/path.h"

namespace {

// Queues moves, turns, jumps, falls and balance clips on all parts of the river figure alike, so
// that they play in lock step. Load first measures how far the head travels in the two jump clips,
// gives every part the same result, then hangs the pet on part 0 and hands the set to a renderer
// that draws it as one sorted item. Update plays the queues and then moves the pet. Orders given
// before Load find empty slots and are lost.
const char kCompositeRiverGirlFile[] = "compositerivergirl";
const char* const kJumpClips[2] = {"World\\Models\\luna0\\luna_jump1.ban", "World\\Models\\luna0\\luna_jump2.ban"};

// The head's model-space position with the single track at `phase`.
QVec3 HeadAt(CModelInstance* m, CAnimator* clip, CBone* head, float phase) {
  // Update must follow SetPhase, since the bone matrix read below is only brought to the new phase
  // by it.
  m->SetPhase(clip, phase);
  m->Update();
  QVec3 out;
  Vec3TransformCoord(&out, &head->m_vPivot, &head->m_mMatrix);
  return out;
}

}  // namespace

// ---- renderer ----

void CRiverGirlRenderer::Set(const std::array<CRiverGirl*, kParts>& parts, CAttachedPokemon* pet) {
  // These are bare copies of pointers owned by the composite, so Set has to be called again
  // whenever parts or pet are created or deleted.
  m_apParts = parts;
  m_pPet = pet;
}

int CRiverGirlRenderer::GetSortKey(float distanceSq, float minimum, float maximum) {
  return ComputeSortKey(distanceSq, minimum, maximum, 128);
}

// Part 0 stands for the whole figure, and an unloaded one reports 0. The value stays squared, as
// GetSortKey expects.
float CRiverGirlRenderer::GetDistanceSq(const QVec3& eye) {
  if (!m_apParts[0])
    return 0;
  const QVec3 d = m_apParts[0]->GetModel()->m_vPosition - eye;
  return Vec3LengthSq(&d);
}

void CRiverGirlRenderer::Render(CRenderer*) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->Draw(false, false, 128);
  // Visibility and ownership are read at every draw, so a change in either shows at once. The
  // parts are tested for null because Unload leaves empty slots.
  if (m_pPet && m_apParts[0] && m_apParts[0]->m_bVisible && CGameData::GetInstance()->GetLiveSlot().IsPetOwned()) {
    m_pPet->PlaceOnBone(m_apParts[0]->GetModel());
    m_pPet->Draw();
  }
}

// ---- composite ----

CCompositeRiverGirl::CCompositeRiverGirl() = default;

CCompositeRiverGirl::~CCompositeRiverGirl() { Unload(); }

// Poses a temporary figure, which is gone on return. Both clips yield the head's offset from start
// to end in model space; the pacing curve is taken from the first clip only.
CCompositeRiverGirl::SJumpData CCompositeRiverGirl::MeasureJumps(const char* bodyModel) {
  SJumpData data;
  CAnimatedObj probe("RiverGirl", bodyModel, false);
  CModelInstance* m = probe.GetModel();
  CBone* head = m->m_pModel->FindBone(HEAD_BONE);
  if (!head)
    OSTREL_FATAL_AT(kCompositeRiverGirlFile, __LINE__, "Bone %s not found in %s", HEAD_BONE, bodyModel);
  for (int j = 0; j < 2; ++j) {
    CAnimator* clip = AddPausedAnimTrack(m, kJumpClips[j], 0);
    m->SetPaused(clip, false);
    const QVec3 start = HeadAt(m, clip, head, 0);
    const QVec3 total = HeadAt(m, clip, head, 1) - start;
    (j == 0 ? data.offsetA : data.offsetB) = total;
    if (j == 0) {
      // The share of the head's whole way reached at each 32nd of the clip; a clip
      // that leaves the head where it was paces the jump evenly.
      const float length = Vec3Length(&total);
      // Each entry is the straight distance from the start, not the length of the path. If the
      // whole way is 100 and the head is 40 from its start at phase 0.5, entry 16 becomes 0.4.
      // Entry 0 is 0, and the end of the clip itself is not stored.
      for (int i = 0; i < kCurveCount; ++i) {
        if (length > 0) {
          const QVec3 d = HeadAt(m, clip, head, static_cast<float>(i) / kCurveCount) - start;
          data.curve[i] = Vec3Length(&d) / length;
        } else {
          data.curve[i] = static_cast<float>(i) / kCurveCount;
        }
      }
    }
    // Removed before the next round, so that the second clip is measured alone and not mixed with
    // the first.
    m->RemoveTrack(clip);
  }
  return data;
}

void CCompositeRiverGirl::Load(const std::array<std::string, kParts>& models) {
  if (m_bLoaded)
    return;
  // Measured before any part exists, because every part takes the jump data in its constructor.
  // Model 4 serves as the body, and sharing its numbers keeps the parts together in a jump.
  m_Jump = MeasureJumps(models[4].c_str());
  for (int i = 0; i < kParts; ++i) {
    m_apParts[i] = new CRiverGirl(models[i].c_str(), m_Jump.offsetA, m_Jump.offsetB, kCurveCount, m_Jump.curve);
    m_apParts[i]->m_bNoMipFilter = true;
  }
  CBone* spine = m_apParts[0]->GetModel()->m_pModel->FindBone(SPINE_BONE);
  m_pPet = std::make_unique<CAttachedPokemon>(spine);
  // Comes last, since the renderer copies the pointers and would otherwise keep empty ones.
  m_Renderer.Set(m_apParts, m_pPet.get());
  m_bLoaded = true;
}

void CCompositeRiverGirl::Load() {
  // Tested here as well as in the other Load, so that a loaded figure does not read the cloth
  // files again.
  if (m_bLoaded)
    return;
  std::string files[kParts];
  std::string problem;
  if (!ReadClothModelFiles(files, &problem)) {
    if (problem.empty())
      OSTREL_FATAL_AT(kCompositeRiverGirlFile, __LINE__, "Could not load girl models");
    OSTREL_FATAL_AT(kCompositeRiverGirlFile, __LINE__, "Could not load girl models: %s", problem.c_str());
  }
  std::array<std::string, kParts> models;
  std::copy(std::begin(files), std::end(files), models.begin());
  Load(models);
}

// Pushing to the front leaves the parts in reverse order, with part 0 foremost among them reversed
// to the front last. The parts still belong to this object, and Unload deletes them.
void CCompositeRiverGirl::AddToList(CObjectList<CObj>& list) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      list.PushFront(part);
}

// Needs no loaded test, as deleting null does nothing. The slots are cleared before the renderer
// copies them, so it ends up with nothing to draw instead of deleted parts.
void CCompositeRiverGirl::Unload() {
  for (CRiverGirl*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
  m_pPet.reset();
  m_Renderer.Set(m_apParts, nullptr);
  m_bLoaded = false;
}

void CCompositeRiverGirl::Update(float dt) {
  // The loop below has no null test and depends on this one.
  if (!m_bLoaded)
    return;
  for (CRiverGirl* part : m_apParts)
    part->UpdateQueue(dt);
  if (m_pPet)
    m_pPet->Update(dt, m_apParts[0]->GetModel());
}

void CCompositeRiverGirl::AddMove(float metres) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddMove(metres);
}

void CCompositeRiverGirl::AddTurn(float angle) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddTurn(angle);
}

void CCompositeRiverGirl::AddTurnTimed(float angle, float seconds) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddTurnTimed(angle, seconds);
  GetDebugConsole()->Print("Added turn command");
}

float CCompositeRiverGirl::TurnToward(const QVec3& direction) {
  float angle = 0;
  // Runs backwards so that part 0 is asked last and its angle is the one returned; all the parts
  // still get the order. AddJump does the same with the duration.
  for (int i = kParts - 1; i >= 0; --i)
    if (m_apParts[i])
      angle = m_apParts[i]->TurnToward(direction);
  return angle;
}

float CCompositeRiverGirl::AddJump(const QVec3& target) {
  float duration = 0;
  for (int i = kParts - 1; i >= 0; --i)
    if (m_apParts[i])
      duration = m_apParts[i]->AddJump(target);
  return duration;
}

// Only the sign counts: -0.5 selects 1, while 0 and anything above select 0. AddSink follows the
// same rule.
void CCompositeRiverGirl::AddFall(float direction) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddFall(direction < 0 ? 1 : 0);
}

void CCompositeRiverGirl::AddSink(float direction, const QVec3* reference) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddSink(direction < 0 ? 1 : 0, reference);
}

void CCompositeRiverGirl::AddBalance() {
  // One draw shared by all parts; separate draws could pull the figure apart.
  const int index = Plat_Rand() % 3;
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->AddBalance(index);
}

void CCompositeRiverGirl::ClearQueue() {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->ClearQueue();
}

// Part 0 answers for all, since each order goes to every part. An unloaded figure counts as empty,
// so code waiting for the queue is not held up.
bool CCompositeRiverGirl::IsQueueEmpty() const { return !m_apParts[0] || m_apParts[0]->IsQueueEmpty(); }

void CCompositeRiverGirl::SetPosition(const QVec3& position) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->SetPosition(position);
}

void CCompositeRiverGirl::SetRotation(const QMatrix& rotation) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->SetRotation(rotation);
}

void CCompositeRiverGirl::SetVisible(bool visible) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->SetVisible(visible);
}

void CCompositeRiverGirl::SetPathMesh(CPathMesh* mesh) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->SetPathMesh(mesh);
}

// Changes only the height, part by part. A part without a path mesh, or one for which GetHeight
// returns a negative value, stays where it is.
void CCompositeRiverGirl::SnapToGround() {
  for (CRiverGirl* part : m_apParts) {
    if (!part || !part->GetPathMesh())
      continue;
    QVec3 p = part->GetModel()->m_vPosition;
    float height = 0;
    if (part->GetPathMesh()->GetHeight(p, &height) >= 0) {
      p.z = height;
      part->SetPosition(p);
    }
  }
}

// Must come after Load to have an effect, because empty slots and a missing pet are passed over
// and nothing is remembered here.
void CCompositeRiverGirl::SetViewProj(const QMatrix* viewProjection, CLightPair* lights) {
  for (CRiverGirl* part : m_apParts)
    if (part)
      part->SetViewProjection(viewProjection, lights);
  if (m_pPet)
    m_pPet->SetViewProj(viewProjection);
}

CModelInstance* CCompositeRiverGirl::GetModelInstance() const {
  return m_apParts[0] ? m_apParts[0]->GetModel() : nullptr;
}

// The whole figure goes in as a single entry. Its address is pushed, so this object must outlive
// the renderer's use of it.
void CCompositeRiverGirl::SubmitToRenderer(CSmartRenderer* renderer) { renderer->Push(&m_Renderer); }
