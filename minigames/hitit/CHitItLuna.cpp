/*
 * Runs the batter as a small state machine (idle, raising, raised, swinging) over several animated
 * models, with the outfit parts and the bat sharing one clip index so that they move together.
 * Loading comes first, then activation, then placing her, because activation puts position and
 * rotation back to the origin and identity. Update moves the state on from clip progress. Render
 * draws the models and records the two bat points that the next Update hands to the sparkles.
 */
#include "minigames/hitit/CHitItLuna.h"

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

const char kHitItLunaFile[] = "HitItLuna";

}  // namespace

// Both tables are indexed by ESet, so their entries must stay in the same order: SET_HIT picks
// "luna_hit" here and "bita_hit" for the bat.
const char* const CHitItLuna::LUNA_ANIMS[SET_COUNT] = {
    "luna_breath",   "luna_wait",      "luna_wait2",     "luna_hit_prepares", "luna_hit_breath",
    "luna_hit_wait", "luna_hit_wait2", "luna_hit",       "luna_rejoice"};
const char* const CHitItLuna::BAT_ANIMS[SET_COUNT] = {
    "bita_breath",   "bita_wait",      "bita_wait2",     "bita_hit_prepares", "bita_hit_breath",
    "bita_hit_wait", "bita_hit_wait2", "bita_hit",       "bita_rejoice"};

CHitItLuna::CHitItLuna() {
  MatrixIdentity(&m_mRotation);
  Reset();
}

CHitItLuna::~CHitItLuna() { Unload(); }

// A missing clip, bat, shadow or bat bone does not end the load early: the rest is still built and
// the result is false. Activate, Update and Render then do nothing, and Unload frees what was
// made.
bool CHitItLuna::Load(CQWCamera* camera) {
  Unload();
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(RES_LIST);
  LoadOutfitParts("HitItLuna", m_apOutfit, true, kHitItLunaFile, 516);
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "bita"))
    m_pBat = new CAnimatedObj("bita", "bita", true);

  bool clips = m_bListLoaded && m_pBat;
  bool lunaLoops[SET_COUNT] = {}, batLoops[SET_COUNT] = {};
  for (int i = 0; i < SET_COUNT; ++i) {
    CAnimRes* luna = FindResource<CAnimRes>(CResManager::GROUP_ANIM, LUNA_ANIMS[i]);
    CAnimRes* bat = FindResource<CAnimRes>(CResManager::GROUP_ANIM, BAT_ANIMS[i]);
    m_apLunaAnim[i] = luna ? luna->m_pAnimator : nullptr;
    m_apBatAnim[i] = bat ? bat->m_pAnimator : nullptr;
    lunaLoops[i] = luna && luna->m_bRepeat;
    batLoops[i] = bat && bat->m_bRepeat;
    clips = clips && luna && bat;
  }
  // Each part gets Luna's animators and the bat gets its own under the same indices, so a single
  // call on m_Clips changes the whole group.
  for (CAnimatedObj* part : m_apOutfit) {
    CClipTable::AddTracks(part->GetModel(), m_apLunaAnim, lunaLoops, SET_COUNT);
    m_Clips.AddModel(part->GetModel(), m_apLunaAnim);
  }
  if (m_pBat) {
    CClipTable::AddTracks(m_pBat->GetModel(), m_apBatAnim, batLoops, SET_COUNT);
    m_Clips.AddModel(m_pBat->GetModel(), m_apBatAnim);
  }

  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  CModelInstance* top = m_apOutfit[1]->GetModel();
  m_pShadowBone = top->m_pModel->FindBone(SHADOW_BONE);
  if (m_pShadowTexture && m_pShadowBone) {
    m_pShadow = new CBlobShadow(m_pShadowTexture, top, m_pShadowBone);
    m_pShadow->SetPlane(0, top->m_vPosition.z + 0.5f);
    m_pShadow->SetSize(15);
    m_pShadow->SetAlpha(85);
  }
  if (m_pBat) {
    m_pBatBase = m_pBat->GetModel()->m_pModel->FindBone(BAT_BASE_BONE);
    m_pBatTip = m_pBat->GetModel()->m_pModel->FindBone(BAT_TIP_BONE);
  }
  for (int i = 0; i < kClothParts; ++i) {
    const SClothChoice c = GetClothChoice(i);
    BuildClothTextures(i, c.style, c.blend, c.colour);
  }
  const bool sparkles = m_Sparkles.Create(400, camera);
  m_Sparkles.SetRadius(3);
  m_bLoaded = clips && m_pShadow && sparkles && m_pBatBase && m_pBatTip;
  return m_bLoaded;
}

// The shadow goes before the outfit because it was built on the top part's model and bone. Load
// also starts here, so a repeated load begins from empty fields.
void CHitItLuna::Unload() {
  m_Sparkles.Destroy();
  delete m_pShadow;
  m_pShadow = nullptr;
  delete m_pBat;
  m_pBat = nullptr;
  for (CAnimatedObj*& part : m_apOutfit) {
    delete part;
    part = nullptr;
  }
  m_Clips.Clear();
  for (int i = 0; i < SET_COUNT; ++i)
    m_apLunaAnim[i] = m_apBatAnim[i] = nullptr;
  m_pShadowTexture = nullptr;
  m_pShadowBone = m_pBatBase = m_pBatTip = nullptr;
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(RES_LIST);
  m_bListLoaded = false;
  m_bLoaded = false;
}

// Changes only the fields. The models and the running clip keep their old values until Activate
// passes the new ones on.
void CHitItLuna::Reset() {
  m_vPosition = QVec3();
  m_iState = STATE_IDLE;
  m_iAnim = SET_BREATH;
  MatrixIdentity(&m_mRotation);
  m_bStrikeMoment = false;
  NewIdleInterval();
}

// With the limits 5 and 10, a random value of 0.5 gives an interval of 7.5 seconds.
void CHitItLuna::NewIdleInterval() {
  m_fIdleInterval = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFloat(0, 1);
  m_fIdleTimer = 0;
}

void CHitItLuna::Activate(CQWCamera* camera, CLightPair* lights) {
  if (!m_bLoaded)
    return;
  Reset();
  const QMatrix* viewProj = camera ? &camera->GetViewProjection() : nullptr;
  for (CAnimatedObj* part : m_apOutfit) {
    part->SetPosition(m_vPosition);
    part->SetRotation(m_mRotation);
    part->SetViewProjection(viewProj, lights);
  }
  m_pBat->SetPosition(m_vPosition);
  m_pBat->SetRotation(m_mRotation);
  m_pBat->SetViewProjection(viewProj, lights);
  m_Clips.Restart(m_iAnim);
  m_pShadow->SetViewProj(viewProj);
  m_Sparkles.Reset();
}

// Without a bat only the field is stored. The shadow plane does not follow by itself, so it is set
// again from the model's new height: z = 0 gives a plane at 0.5.
void CHitItLuna::SetPosition(const QVec3& position) {
  m_vPosition = position;
  if (!m_pBat)
    return;
  for (CAnimatedObj* part : m_apOutfit)
    part->SetPosition(position);
  m_pBat->SetPosition(position);
  m_pShadow->SetPlane(0, m_apOutfit[1]->GetModel()->m_vPosition.z + 0.5f);
}

void CHitItLuna::SetRotation(const QMatrix& rotation) {
  m_mRotation = rotation;
  if (!m_pBat)
    return;
  for (CAnimatedObj* part : m_apOutfit)
    part->SetRotation(rotation);
  m_pBat->SetRotation(rotation);
}

// m_iAnim names the clip being left, so it may change only after the clip table has been told.
void CHitItLuna::CrossFadeTo(int set, bool backwards) {
  m_Clips.CrossFadeTo(m_iAnim, set, backwards);
  m_iAnim = set;
}

void CHitItLuna::CutTo(int set) {
  m_Clips.CutTo(m_iAnim, set);
  m_iAnim = set;
}

// The burst drops the interval from 0.05 to 0 and raises the emission from 1 to 10, with a much
// smaller rise.
void CHitItLuna::SetSparkleBurst(bool burst) {
  m_Sparkles.SetInterval(burst ? 0 : 0.05f);
  m_Sparkles.SetRiseFraction(burst ? 0.02f : 0.25f);
  m_Sparkles.SetPerEmission(burst ? 10 : 1);
}

void CHitItLuna::BeginWindUp() {
  if (m_iState != STATE_IDLE || !m_bLoaded)
    return;
  CrossFadeTo(SET_PREPARES);
  m_fIdleTimer = 0;
  m_iState = STATE_RAISING;
  SetSparkleBurst(false);
  m_Sparkles.Start();
}

// Works only while the bat is still going up; from STATE_RAISED the way on is Swing. The state is
// idle at once, while m_iAnim stays SET_PREPARES as that clip runs backwards.
void CHitItLuna::CancelWindUp() {
  if (m_iState != STATE_RAISING)
    return;
  CrossFadeTo(SET_PREPARES, true);
  m_fIdleTimer = 0;
  m_iState = STATE_IDLE;
  m_Sparkles.Stop();
}

void CHitItLuna::Swing() {
  if (m_iState != STATE_RAISED)
    return;
  CrossFadeTo(SET_HIT);
  m_iState = STATE_SWINGING;
  m_bStrikeDone = false;
}

void CHitItLuna::Update(float dt) {
  if (!m_bLoaded)
    return;
  switch (m_iState) {
    case STATE_IDLE:
      if (m_iAnim == SET_WAIT || m_iAnim == SET_WAIT2) {
        if (m_Clips.IsFinished(m_iAnim))
          CutTo(SET_BREATH);
      }
      // The timer also runs during a wait clip, so the interval counts from the start of one
      // variation to the start of the next.
      m_fIdleTimer += dt;
      if (m_fIdleTimer >= m_fIdleInterval) {
        NewIdleInterval();
        CrossFadeTo((Plat_Rand() & 1) ? SET_WAIT2 : SET_WAIT);
      }
      break;
    case STATE_RAISING:
      if (m_Clips.IsFinished(SET_PREPARES)) {
        CutTo(SET_HIT_BREATH);
        m_iState = STATE_RAISED;
      }
      break;
    case STATE_RAISED:
      // The raised-bat variations wait on a timer that does not run while the bat
      // is held up.
      if ((m_iAnim == SET_HIT_WAIT || m_iAnim == SET_HIT_WAIT2) && m_Clips.IsFinished(m_iAnim))
        CutTo(SET_HIT_BREATH);
      break;
    case STATE_SWINGING: {
      // Clearing the flag first keeps it up for one swinging update. With phases 0.18, 0.21 and
      // 0.24 it is set only at 0.21, since m_bStrikeDone blocks the third, while the sparkle burst
      // covers all three.
      m_bStrikeMoment = false;
      const float phase = m_Clips.GetPhase(SET_HIT);
      if (phase > 0.2f && !m_bStrikeDone)
        m_bStrikeMoment = m_bStrikeDone = true;
      SetSparkleBurst(phase >= 0.15f && phase < 0.25f);
      if (m_Clips.IsFinished(SET_HIT)) {
        CutTo(SET_BREATH);
        m_iState = STATE_IDLE;
        m_Sparkles.Stop();
      }
      break;
    }
    default:
      break;
  }
  m_pShadow->Update();
  // The points come from the last Render, so the trail runs one frame behind the bat.
  m_Sparkles.SetSegment(m_vBatBase, m_vBatTip);
  m_Sparkles.Update(dt);
}

// The bone's matrix takes the pivot into model space and the bat's world matrix takes it on into
// the world, so the bone must belong to the bat.
QVec3 CHitItLuna::BonePoint(CBone* bone) const {
  QVec3 posed, world;
  Vec3TransformCoord(&posed, &bone->m_vPivot, &bone->m_mMatrix);
  Vec3TransformCoord(&world, &posed, &m_pBat->GetModel()->m_mWorld);
  return world;
}

void CHitItLuna::Render() {
  if (!m_bLoaded)
    return;
  for (CAnimatedObj* part : m_apOutfit)
    part->Draw(false, false, 128);
  m_pBat->Draw(false, false, 128);
  // Measured after the bat's draw, so the points match the pose just shown.
  m_vBatBase = BonePoint(m_pBatBase);
  m_vBatTip = BonePoint(m_pBatTip);
  m_pShadow->Render();
  m_Sparkles.Render();
}
