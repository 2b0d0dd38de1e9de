// The archery meadow: loading it, the targets and their marks in the level, the
// apple shot, and the sky, clouds, terrain and objects of each frame.
#include "minigames/archery/CArrowGround.h"

#include <cstdio>
#include <strings.h>

#include <cstring>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "effects/CBirdManager.h"
#include "resources/qwresource.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

constexpr float kArrowGroundPi = 3.14159265f;
const char* const kBorderNames[5] = {nullptr, "Left", "Right", "Top", "Bottom"};

// The animation named like the model plays on it from its start, the model keeping
// faded tracks; nothing without the animation.
CAnimator* StartOwnClip(CAnimatedObj* object, const char* clipName) {
  CModelInstance* model = object->GetModel();
  model->m_bKeepTracks = 1;
  CAnimRes* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, clipName);
  if (!clip)
    return nullptr;
  model->AddTrack(clip->m_pAnimator, 1, 1, clip->m_bRepeat, PLAY_FORWARD);
  model->SetTime(clip->m_pAnimator, 0);
  model->SetPhase(clip->m_pAnimator, 0);
  return clip->m_pAnimator;
}

// A null set matches nothing; the comparison ignores case.
bool HasValue(const CPropertySet* set, const char* name, const char* value) {
  return set && strcasecmp(set->GetString(name, ""), value) == 0;
}

}  // namespace

CArrowTarget::CArrowTarget(const char* name, const char* modelName, bool fromResources)
    : CAnimatedObj(name, modelName, fromResources) {
  StartOwnClip(this, modelName);
}

CArrowTarget::~CArrowTarget() = default;

void CArrowTarget::Draw(bool textureAlpha, bool override, uint8_t overrideLevel) {
  CAnimatedObj::Draw(textureAlpha, override, overrideLevel);
  // With ordinary blending at half opacity, two passes cover 1 - 0.5 x 0.5 = 0.75 of what lies
  // behind.
  if (m_bDrawTwice)
    CAnimatedObj::Draw(textureAlpha, override, overrideLevel);
  SetBlendAlpha();
}

CArrowGround::CArrowGround(CQWCamera* camera, CLightPair* lights)
    : CMeadowGround("ArrowWorld", LEVEL_FILE, LIGHTS_FILE) {
  SetCamera(camera, lights);
}

// Unloading belongs here and not in the base destructor: by then virtual calls no longer reach
// this class's UnloadExtras.
CArrowGround::~CArrowGround() { Unload(); }

void CArrowGround::PrepareLevel() {
  for (int i = 0; i < TARGET_COUNT; ++i)
    CreateTarget(i);
}

bool CArrowGround::LoadExtras() {
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "animated_apple")) {
    m_pAnimatedApple = std::make_unique<CAnimatedObj>("animated_apple", "animated_apple", true);
    m_pAppleAnim = StartOwnClip(m_pAnimatedApple.get(), "animated_apple");
  }
  // The model alone decides success. A missing clip leaves m_pAppleAnim null, which ShootApple
  // checks for.
  return m_pAnimatedApple != nullptr;
}

void CArrowGround::UnloadExtras() {
  m_pAnimatedApple.reset();
  m_pAppleAnim = nullptr;
  // Borrowed from the level, unlike the apple, so it is dropped and not deleted.
  m_pTarget = nullptr;
}

// Properties are matched as text, so the index is printed first: 3 looks up "Target" = "3". Among
// duplicates the first one found wins. ShowTarget depends on hidden targets being found too.
CObj* CArrowGround::FindTargetObject(int index) const {
  if (!m_pLevel)
    return nullptr;
  char value[16];
  std::snprintf(value, sizeof value, "%d", index);
  std::vector<CObj*> found;
  m_pLevel->FindObjectsByProperty("Target", value, &found);
  return found.empty() ? nullptr : found.front();
}

void CArrowGround::CreateTarget(int index) {
  if (index < 0 || index >= TARGET_COUNT)
    return;
  CObj* placeholder = FindTargetObject(index);
  if (!placeholder)
    return;
  auto* target = new CArrowTarget("ArrowWorld", index == APPLE ? "Apple" : "Target", true);
  // The copy carries the "Target" value over, so FindTargetObject finds the replacement under the
  // same index. It is a new set, so the two objects do not share one.
  if (placeholder->GetPropertySet())
    target->SetPropertySet(new CPropertySet(*placeholder->GetPropertySet()));
  QVec3 position;
  QMatrix rotation;
  target->SetPosition(*placeholder->GetPosition(&position));
  target->SetRotation(*placeholder->GetRotation(&rotation));
  m_pLevel->ReplaceObject(placeholder, target);
}

bool CArrowGround::Activate() {
  CMeadowGround::Activate();
  const QMatrix* viewProjection = m_pCamera ? &m_pCamera->GetViewProjection() : nullptr;
  if (m_pAnimatedApple) {
    m_pAnimatedApple->SetViewProjection(viewProjection, m_pLights);
    // The animated apple takes the place of target 3, ready to stand in for it after ShootApple.
    m_pAnimatedApple->SetPosition(GetApplePosition());
    m_pAnimatedApple->SetRotation(GetAppleMatrix());
  }
  m_iTarget = 0;
  return true;
}

void CArrowGround::ShowTarget(int index) {
  if (index < 0 || index >= TARGET_COUNT)
    return;
  m_iTarget = index;
  // All four are hidden first, so nothing has to remember which one was showing.
  for (int i = 0; i < TARGET_COUNT; ++i)
    if (CObj* object = FindTargetObject(i))
      object->SetVisible(false);
  if (CObj* object = FindTargetObject(index)) {
    object->SetVisible(true);
    object->SetAlpha(128);
    // An object that is not a CArrowTarget gives null here, and the fade methods then do nothing.
    m_pTarget = dynamic_cast<CArrowTarget*>(object);
  }
}

// Works in two steps: the level lists the matching dummies of every target, then the current
// target's is picked. With m_iTarget 2 and POINT_LEFT it wants "TargetBorder" = "Left" and
// "Target" = "2".
QVec3 CArrowGround::GetTargetPoint(int kind) const {
  if (!m_pLevel)
    return QVec3(0, 0, 0);
  // A kind outside 1..4 counts as the centre, so the null entry 0 of kBorderNames is never used.
  const bool border = kind >= POINT_LEFT && kind <= POINT_BOTTOM;
  std::vector<CSceneDummy*> dummies;
  if (border)
    m_pLevel->FindDummiesByProperty("TargetBorder", kBorderNames[kind], &dummies);
  else
    m_pLevel->FindDummiesByProperty("TargetCenter", "0", &dummies);
  char value[16];
  std::snprintf(value, sizeof value, "%d", m_iTarget);
  for (CSceneDummy* dummy : dummies)
    if (HasValue(dummy->properties, "Target", value))
      return dummy->position;
  return QVec3(0, 0, 0);
}

QMatrix CArrowGround::GetTargetMatrix() const {
  QMatrix rotation, turn, result;
  MatrixIdentity(&rotation);
  if (CObj* object = FindTargetObject(m_iTarget))
    object->GetRotation(&rotation);
  MatrixRotationZ(&turn, -kArrowGroundPi / 2);
  MatrixMultiply(&result, &rotation, &turn);
  return result;
}

QVec3 CArrowGround::GetApplePosition() const {
  QVec3 position(0, 0, 0);
  if (CObj* apple = FindTargetObject(APPLE))
    apple->GetPosition(&position);
  return position;
}

QMatrix CArrowGround::GetAppleMatrix() const {
  QMatrix rotation;
  MatrixIdentity(&rotation);
  if (CObj* apple = FindTargetObject(APPLE))
    apple->GetRotation(&rotation);
  return rotation;
}

// Starts the doubled drawing but leaves the alpha value alone; SetTargetAlpha supplies the fading
// values, and EndTargetFade takes back both flags.
void CArrowGround::BeginTargetFade() {
  if (!m_pTarget)
    return;
  m_pTarget->m_bAlphaLocked = true;
  m_pTarget->m_bDrawTwice = true;
}

void CArrowGround::EndTargetFade() {
  if (!m_pTarget)
    return;
  m_pTarget->m_bAlphaLocked = false;
  m_pTarget->m_bDrawTwice = false;
}

void CArrowGround::SetTargetAlpha(uint8_t alpha) {
  if (!m_pTarget)
    return;
  // Locks even without BeginTargetFade, so EndTargetFade is needed afterwards to clear the lock.
  m_pTarget->m_bAlphaLocked = true;
  m_pTarget->SetAlpha(alpha);
}

void CArrowGround::ShootApple() {
  for (int i = 0; i < TARGET_COUNT; ++i)
    if (CObj* object = FindTargetObject(i))
      object->SetVisible(false);
  // Set even without an animated apple; Render checks for one before drawing. It stays set until
  // ClearAppleShot.
  m_bAppleShot = true;
  if (m_pAnimatedApple && m_pAppleAnim) {
    CModelInstance* model = m_pAnimatedApple->GetModel();
    model->SetPaused(m_pAppleAnim, false);
    // The clip has been on the model since loading, so it is rewound to play from its start at the
    // hit.
    model->SetTime(m_pAppleAnim, 0);
    model->SetPhase(m_pAppleAnim, 0);
  }
}

void CArrowGround::Render() {
  if (CQWCamera* current = CQWCamera::GetCurrent())
    m_pCamera = current;
  CMeadowGround::Render();
  if (m_pCamera && m_pLevel && m_bAppleShot && m_pAnimatedApple)
    m_pAnimatedApple->Draw(false, false, 128);
}

void CArrowGround::RenderObjects(const SView& view) {
  if (m_pBirds)
    m_pBirds->SetViewProj(view.viewProjection);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // Objects and scenery are both submitted before DrawQueued, so that one call draws them
  // together.
  SubmitObjects();
  SubmitScenery(view, renderer);
  DrawQueued(renderer, view.eye);
}
