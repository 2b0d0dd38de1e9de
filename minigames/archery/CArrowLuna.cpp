/*
 * Runs a small state machine over a shared clip table, so that the body parts, the bow and its
 * arrow change clips together. DrawBow, Release and Relax start transitions only from the states
 * that allow them, and Update finishes them, going from idle through lifting, drawn, loosing and
 * lowering back to idle. Load must succeed first; until then updating, drawing and transitions do
 * nothing. Activate puts her at the origin, so SetPosition and SetRotation come after it. Render
 * also works out the point where the arrow leaves.
 */
#include "minigames/archery/CArrowLuna.h"

#include <string>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "minigames/common/CBlobShadow.h"
#include "minigames/common/OutfitParts.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "world/ClothReaders.h"
#include "world/modelobj.h"

namespace {

const char kArrowLunaFile[] = "ArrowLuna";

// The clip of every prefix's name, its animator and loop flag.
bool TakeClips(const char* prefix, CAnimator** animators, bool* loops) {
  // A missing clip leaves null and false in its slot and the loop goes on, so the whole table is
  // filled even when the result is false.
  bool all = true;
  for (int i = 0; i < CArrowLuna::CLIP_COUNT; ++i) {
    const std::string name = std::string(prefix) + CArrowLuna::CLIP_NAMES[i];
    CAnimRes* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name.c_str());
    animators[i] = clip ? clip->m_pAnimator : nullptr;
    loops[i] = clip && clip->m_bRepeat;
    all = all && clip;
  }
  return all;
}

}  // namespace

const char* const CArrowLuna::CLIP_NAMES[CLIP_COUNT] = {"breath", "breath_ready", "lift_bow",
                                                        "loose",  "lower_bow",    "wait",
                                                        "wait_ready", "wait2",    "wait2_ready"};

CArrowLuna::CArrowLuna() {
  MatrixIdentity(&m_mRotation);
  Reset();
}

CArrowLuna::~CArrowLuna() { Unload(); }

bool CArrowLuna::Load() {
  // Makes a repeated Load start from nothing instead of leaking the earlier objects.
  Unload();
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(RES_LIST);
  LoadOutfitParts("ArrowLuna", m_apParts, false, kArrowLunaFile, 449);
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "Bow"))
    m_pBow = new CAnimatedObj("Bow", "Bow", true);
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "BowArrow"))
    m_pBowArrow = new CAnimatedObj("BowArrow", "BowArrow", true);
  const bool models = m_pBow && m_pBowArrow;

  bool bodyLoops[CLIP_COUNT], bowLoops[CLIP_COUNT], arrowLoops[CLIP_COUNT];
  bool clips = TakeClips("luna_", m_apBodyClips, bodyLoops);
  // The call stands left of && so that it runs, and fills its table, even when an earlier set was
  // incomplete.
  clips = TakeClips("bow_", m_apBowClips, bowLoops) && clips;
  clips = TakeClips("bowarrow_", m_apArrowClips, arrowLoops) && clips;
  if (m_pBow) {
    CClipTable::AddTracks(m_pBow->GetModel(), m_apBowClips, bowLoops, CLIP_COUNT);
    m_Clips.AddModel(m_pBow->GetModel(), m_apBowClips);
  }
  if (m_pBowArrow) {
    CClipTable::AddTracks(m_pBowArrow->GetModel(), m_apArrowClips, arrowLoops, CLIP_COUNT);
    m_Clips.AddModel(m_pBowArrow->GetModel(), m_apArrowClips);
  }
  for (CAnimatedObj* part : m_apParts) {
    CClipTable::AddTracks(part->GetModel(), m_apBodyClips, bodyLoops, CLIP_COUNT);
    m_Clips.AddModel(part->GetModel(), m_apBodyClips);
  }

  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  CModelInstance* top = m_apParts[1]->GetModel();
  m_pShadowBone = top->m_pModel->FindBone(SHADOW_BONE);
  if (m_pShadowTexture && m_pShadowBone) {
    m_pShadow = new CBlobShadow(m_pShadowTexture, top, m_pShadowBone);
    m_pShadow->SetPlane(0, top->m_vPosition.z + 0.5f);
    m_pShadow->SetSize(20);
    m_pShadow->SetAlpha(128);
  }
  for (int i = 0; i < kClothParts; ++i) {
    const SClothChoice c = GetClothChoice(i);
    BuildClothTextures(i, c.style, c.blend, c.colour);
  }
  // Taken from part 5, whose world matrix Render applies to this bone; the two must stay the same
  // part.
  m_pHandBone = m_apParts[5]->GetModel()->m_pModel->FindBone(HAND_BONE);
  // When this is true the bow, its arrow, the shadow and the hand bone all exist, so methods that
  // check m_bLoaded use them without null tests. The sound is left out, which is why Update tests
  // it.
  m_bLoaded = m_bListLoaded && models && clips && m_pShadow && m_pHandBone;
  CSoundRes* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "DrawTheBow");
  m_pDrawSound = sound;
  return m_bLoaded;
}

void CArrowLuna::Unload() {
  // The shadow goes first because it was built on part 1's model and bone. The resource list goes
  // last, after the objects made from it.
  delete m_pShadow;
  m_pShadow = nullptr;
  delete m_pBowArrow;
  m_pBowArrow = nullptr;
  delete m_pBow;
  m_pBow = nullptr;
  for (CAnimatedObj*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
  m_Clips.Clear();
  for (int i = 0; i < CLIP_COUNT; ++i)
    m_apBodyClips[i] = m_apBowClips[i] = m_apArrowClips[i] = nullptr;
  m_pHandBone = m_pShadowBone = nullptr;
  m_pShadowTexture = nullptr;
  m_pDrawSound = nullptr;
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(RES_LIST);
  m_bListLoaded = false;
  m_bLoaded = false;
}

// With limits 5 and 10, a random 0.4 gives 5 + 5 x 0.4 = 7 seconds.
void CArrowLuna::NewIdleInterval() { m_fNextIdle = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFloat(0, 1); }

void CArrowLuna::Reset() {
  m_iState = STATE_IDLE;
  m_iClip = CLIP_BREATH;
  m_bRelaxed = false;
  m_vPosition = QVec3(0, 0, 0);
  MatrixIdentity(&m_mRotation);
  m_vArrowPosition = QVec3(0, 0, 0);
  NewIdleInterval();
  m_fIdleTimer = 0;
}

void CArrowLuna::Activate(CQWCamera* camera, CLightPair* lights) {
  if (!m_bLoaded)
    return;
  Reset();
  const QMatrix* viewProj = camera ? &camera->GetViewProjection() : nullptr;
  auto place = [&](CAnimatedObj* object) { PlaceLunaObject(object, m_vPosition, m_mRotation, viewProj, lights); };
  for (CAnimatedObj* part : m_apParts)
    place(part);
  place(m_pBow);
  place(m_pBowArrow);
  m_Clips.Restart(m_iClip);
  m_pShadow->SetViewProj(viewProj);
}

void CArrowLuna::SetPosition(const QVec3& position) {
  m_vPosition = position;
  if (!m_bLoaded)
    return;
  for (CAnimatedObj* part : m_apParts)
    part->SetPosition(position);
  m_pBow->SetPosition(position);
  m_pBowArrow->SetPosition(position);
  // Set again because the height may have changed: a model z of 10 puts the plane at 10.5.
  m_pShadow->SetPlane(0, m_apParts[1]->GetModel()->m_vPosition.z + 0.5f);
}

void CArrowLuna::SetRotation(const QMatrix& rotation) {
  m_mRotation = rotation;
  if (!m_bLoaded)
    return;
  for (CAnimatedObj* part : m_apParts)
    part->SetRotation(rotation);
  m_pBow->SetRotation(rotation);
  m_pBowArrow->SetRotation(rotation);
}

void CArrowLuna::Blend(int clip, bool backward) {
  // m_iClip must still name the outgoing clip here, so it is updated after the call.
  m_Clips.CrossFadeTo(m_iClip, clip, backward);
  m_iClip = clip;
}

void CArrowLuna::Play(int clip) {
  m_Clips.CutTo(m_iClip, clip);
  m_iClip = clip;
}

void CArrowLuna::DrawBow() {
  if (!m_bLoaded || m_iState != STATE_IDLE)
    return;
  m_bDrawSoundPlayed = false;
  Blend(CLIP_LIFT_BOW, false);
  m_iState = STATE_LIFTING;
}

void CArrowLuna::Release() {
  if (!m_bLoaded || m_iState != STATE_DRAWN)
    return;
  Blend(CLIP_LOOSE, false);
  m_iState = STATE_LOOSING;
  // Lets the lowering after a shot run to its end; a leftover true would cut it short in Update.
  m_bRelaxed = false;
}

void CArrowLuna::Relax() {
  if (!m_bLoaded || (m_iState != STATE_LIFTING && m_iState != STATE_DRAWN))
    return;
  // Backwards from its start the lowering clip has no time left: the next update
  // goes back to breathing.
  Blend(CLIP_LOWER_BOW, true);
  m_iState = STATE_LOWERING;
  m_bRelaxed = true;
}

// One timer serves both the idle and the drawn state, and it keeps counting while a variation
// plays. dt is added after the test: with an interval of 7 s and 0.5 s steps, the 14th call brings
// the timer to 7 and the 15th starts a variation.
void CArrowLuna::UpdateVariations(float dt, int first, int second, int rest) {
  if ((m_iClip == first || m_iClip == second) && m_Clips.IsFinished(m_iClip))
    Play(rest);
  if (m_fIdleTimer >= m_fNextIdle) {
    NewIdleInterval();
    const int r = Plat_Rand() % 2;
    m_fIdleTimer = 0;
    Blend(r == 0 ? first : second, false);
  }
  m_fIdleTimer += dt;
}

void CArrowLuna::Update(float dt) {
  if (!m_bLoaded)
    return;
  switch (m_iState) {
    case STATE_IDLE:
      UpdateVariations(dt, CLIP_WAIT, CLIP_WAIT2, CLIP_BREATH);
      break;
    case STATE_LIFTING:
      // Tested before the finish check, which would switch to another clip; the flag keeps it to
      // one play per lift.
      if (!m_bDrawSoundPlayed && m_Clips.GetPhase(m_iClip) > 0.75f) {
        m_bDrawSoundPlayed = true;
        if (m_pDrawSound)
          m_pDrawSound->Play(1, 1.0f);
      }
      if (m_Clips.IsFinished(m_iClip)) {
        Play(CLIP_BREATH_READY);
        m_iState = STATE_DRAWN;
      }
      break;
    case STATE_DRAWN:
      UpdateVariations(dt, CLIP_WAIT_READY, CLIP_WAIT2_READY, CLIP_BREATH_READY);
      break;
    case STATE_LOOSING:
      if (m_Clips.IsFinished(m_iClip)) {
        Play(CLIP_LOWER_BOW);
        m_iState = STATE_LOWERING;
      }
      break;
    case STATE_LOWERING:
      if (m_bRelaxed || m_Clips.IsFinished(m_iClip)) {
        m_bRelaxed = false;
        Play(CLIP_BREATH);
        m_iState = STATE_IDLE;
      }
      break;
    default:
      break;
  }
  m_pShadow->Update();
}

void CArrowLuna::Render() {
  if (!m_bLoaded)
    return;
  for (CAnimatedObj* part : m_apParts)
    part->Draw(false, false, 128);
  m_pBow->Draw(false, false, 128);
  // The arrow on the bow is hidden while lowering and shows again once idle.
  if (m_iState != STATE_LOWERING)
    m_pBowArrow->Draw(false, false, 128);
  // The nock point: the hand bone's pivot, posed, in the top body's world.
  QVec3 posed, world;
  Vec3TransformCoord(&posed, &m_pHandBone->m_vPivot, &m_pHandBone->m_mMatrix);
  Vec3TransformCoord(&world, &posed, &m_apParts[5]->GetModel()->m_mWorld);
  // Refreshed only here, so GetArrowPosition answers for the last rendered frame and gives (0, 0,
  // 0) between Reset and the next Render.
  m_vArrowPosition = world;
  m_pShadow->Render();
}
