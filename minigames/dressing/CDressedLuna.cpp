/*
 * Shows a figure put together from separate models (body, skin parts and clothes) that must share
 * one pose, place and rotation. Load makes the models and gives them all the same animation
 * tracks, Activate reads the worn outfit and hands out camera and lights, and from then on Update
 * moves the state and Render draws it. StartChange begins a change of one garment in four timed
 * phases; the flash levels and phase number it drives are what Render uses to hide the swap behind
 * a white silhouette. The worn outfit itself is altered only when the last phase is over.
 */
#include "minigames/dressing/CDressedLuna.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CWhirlParticles.h"
#include "effects/EffectSupport.h"
#include "game/CDressingState.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/qwresource.h"
#include "world/animtracks.h"
#include "world/modelobj.h"

namespace {

const char kDressedLunaFile[] = "CDressedLuna";
constexpr float kTwoPi = 6.28318530718f;
// The order gives the group numbers used throughout: 1 and 3 are the groups with skin parts, and 0
// changes without a whirl.
const char* const kGroupNames[CDressedLuna::GROUPS] = {"access", "top", "bottom", "shoes"};

// A missing model is no error here: Load leaves that slot null, and the drawing code passes over
// it.
bool HasModel(const std::string& name) {
  return FindResource<CModelRes>(CResManager::GROUP_MODEL, name.c_str()) != nullptr;
}

CAnimRes* FindAnim(const char* name) {
  CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name);
  if (!res || !res->m_pAnimator)
    OSTREL_FATAL_AT(kDressedLunaFile, __LINE__, "Could not find animation %s", name);
  return res;
}

}  // namespace

// ---------------------------------------------------------------------------

CDressingCloth::CDressingCloth(const char* modelName) : CAnimatedObjWithAmbient("DressingLuna", modelName) {
  m_uAmbientLevel = 128;
  m_pMainModel->m_bKeepTracks = 1;
  CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, modelName);
  if (!res || !res->m_pAnimator)
    OSTREL_FATAL_AT(kDressedLunaFile, __LINE__, "Could not find animation %s", modelName);
  // Kept so that RemoveDefaultAnimation can take this track off once the shared animations have
  // been added.
  m_pDefaultAnim = res->m_pAnimator;
  m_pMainModel->Play(m_pDefaultAnim, 1, 0, res->m_bRepeat, PLAY_FORWARD);
}

void CDressingCloth::Render() { Draw(false, false, 128); }

void CDressingCloth::AddAnimation(const CAnimRes* animation) {
  m_pMainModel->AddTrack(animation->m_pAnimator, 1, 1, animation->m_bRepeat, PLAY_FORWARD);
  // Added tracks wait paused; the play methods below start the one they need on every model at
  // once.
  m_pMainModel->SetPaused(animation->m_pAnimator, true);
}

void CDressingCloth::RemoveDefaultAnimation() { m_pMainModel->RemoveTrack(m_pDefaultAnim); }

CDressingShadow::CDressingShadow() : m_pTexture(FindEffectTextureOrNull("shadow")) {}

void CDressingShadow::Render() {
  if (!m_pTexture || !m_pViewProjection)
    return;
  SetBlendAlpha();
  SetTransformMatrix(m_pViewProjection);
  // One unit above the position, which keeps the quad from lying in the same plane as a floor at
  // that height. It reaches 10 units each way, so it is 20 by 20.
  const float x = m_vPosition.x, y = m_vPosition.y, z = m_vPosition.z + 1;
  const float corners[4][3] = {{x - 10, y - 10, z}, {x - 10, y + 10, z}, {x + 10, y + 10, z}, {x + 10, y - 10, z}};
  const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  g_Triangle3D.Begin(m_pTexture, false);
  for (int i = 0; i < 4; ++i)
    g_Triangle3D.AddVertex(uv[i][0], uv[i][1], corners[i][0], corners[i][1], corners[i][2], 128, 128, 128, 128);
  g_Triangle3D.DrawFan();
}

// ---------------------------------------------------------------------------

const char* const CDressedLuna::ANIM_NAMES[ANIMS] = {
    "luna-breath", "luna-blink",     "luna-look",       "luna-look_back",  "luna-think",
    "luna-clap",   "luna-turn_left", "luna-turn_right", "luna-breath_once"};

// The first idle animation comes after 8 to 15 time units, for a random value from 0 to 1. The
// catalogue starts out unavailable, so StartChange refuses everything until Load has filled it.
CDressedLuna::CDressedLuna()
    : m_fIdleWait(8 + 7 * RandomFloat(0, 1)), m_fLastIdleTime(Ostrel_GetTime()) {
  MatrixRotationZ(&m_mRotation, m_fFacing);
  for (SOutfitRecord& r : m_aCatalogue)
    r.available = 0;
}

CDressedLuna::~CDressedLuna() { Unload(); }

template <class F>
void CDressedLuna::ForEachModel(F f) {
  // Body, skin parts and clothes are visited whether or not they are worn. A garment put on later
  // is therefore already in step with the rest.
  if (m_pBody)
    f(m_pBody);
  for (CDressingCloth* c : m_apTopBody)
    if (c)
      f(c);
  for (CDressingCloth* c : m_apShoesBody)
    if (c)
      f(c);
  for (CDressingCloth* c : m_apCloth)
    if (c)
      f(c);
}

void CDressedLuna::Load() {
  m_pBody = new CDressingCloth("luna");
  for (int s = 0; s < STYLES; ++s) {
    // Styles count from 0 in the code and from 1 in the names: style 0 looks for "top1_body" and
    // "shoes1_body".
    const std::string top = "top" + std::to_string(s + 1) + "_body";
    const std::string shoes = "shoes" + std::to_string(s + 1) + "_body";
    if (HasModel(top))
      m_apTopBody[s] = new CDressingCloth(top.c_str());
    if (HasModel(shoes))
      m_apShoesBody[s] = new CDressingCloth(shoes.c_str());
  }
  for (int g = 0; g < GROUPS; ++g)
    for (int s = 0; s < STYLES; ++s) {
      const std::string name = kGroupNames[g] + std::to_string(s + 1);
      // The arrays are flat, with one run of STYLES entries for each group: "bottom1" is group 2,
      // style 0, and lands at 2 * STYLES. GetRecord and the drawing code use the same formula.
      const int i = g * STYLES + s;
      if (HasModel(name)) {
        m_apCloth[i] = new CDressingCloth(name.c_str());
        m_aCatalogue[i] = {g, s, 0, 1.0f, static_cast<uint8_t>(GetDressingState().IsAvailable(g, s) ? 1 : 0)};
      } else {
        // Marked as unavailable, so StartChange turns it down and the -1 never serves as an index
        // into the worn outfit.
        m_aCatalogue[i] = {-1, -1, 0, 1.0f, 0};
      }
    }
  m_pShadow = new CDressingShadow;
  m_pWhirl = new CWhirlParticles(75);
  CAnimRes* anims[ANIMS];
  // Looked up once before the models are touched, since every model gets the same animators.
  for (int a = 0; a < ANIMS; ++a) {
    anims[a] = FindAnim(ANIM_NAMES[a]);
    m_apAnim[a] = anims[a]->m_pAnimator;
  }
  m_pCurrentAnim = m_apAnim[0];
  // The shared tracks are added before the model's own one is removed, so no model is left without
  // a track. Then "luna-breath" alone is set running, from time 0 on all of them.
  ForEachModel([&](CDressingCloth* c) {
    for (CAnimRes* a : anims)
      c->AddAnimation(a);
    c->RemoveDefaultAnimation();
    CModelInstance* m = c->GetModel();
    m->SetPaused(m_apAnim[0], false);
    m->SetTime(m_apAnim[0], 0);
    m->SetPhase(m_apAnim[0], 0);
  });
  m_iIdleState = 1;
}

// Each pointer is cleared after its delete, so a second call does nothing; the destructor relies
// on this after an explicit Unload.
void CDressedLuna::Unload() {
  delete m_pBody;
  m_pBody = nullptr;
  for (int s = 0; s < STYLES; ++s) {
    delete m_apTopBody[s];
    delete m_apShoesBody[s];
    m_apTopBody[s] = m_apShoesBody[s] = nullptr;
  }
  for (int i = 0; i < ITEMS; ++i) {
    delete m_apCloth[i];
    m_apCloth[i] = nullptr;
    m_aCatalogue[i] = {-1, -1, 0, 0.0f, 0};
  }
  delete m_pWhirl;
  m_pWhirl = nullptr;
  delete m_pShadow;
  m_pShadow = nullptr;
}

void CDressedLuna::Activate(const QMatrix* viewProjection, CLightPair* lights) {
  // A change the last visit left unfinished is dropped: the outfit is read anew.
  m_bChanging = false;
  m_iChangeState = STATE_IDLE;
  m_iFlashA = m_iFlashB = 0;
  m_pLights = lights;
  m_pViewProjection = viewProjection;
  GetDressingState().ReadOutfit(m_aWorn);
  // Called after ReadOutfit, so a callback that looks at the worn outfit finds the new one.
  if (m_Recolour)
    m_Recolour(true);
  ForEachModel([this](CDressingCloth* c) {
    c->SetViewProjection(m_pViewProjection, m_pLights);
    c->SetPosition(m_vPosition);
    c->SetRotation(m_mRotation);
  });
  if (m_pWhirl) {
    m_pWhirl->SetHeightSpread(20);
    m_pWhirl->SetRadius(5, 10);
    m_pWhirl->SetRadiusSpread(2);
    m_pWhirl->SetAngularSpeed(0.08f);
    m_pWhirl->SetAngularSpeedSpread(0.04f);
    m_pWhirl->SetSpriteSize(10, 5);
    m_pWhirl->SetSpriteScale(0.8f);
    m_pWhirl->SetAlpha(0);
    // A starting height only: StartChange moves the centre to the height of the garment being
    // changed.
    m_pWhirl->SetCentre(QVec3(m_vPosition.x, m_vPosition.y, 40));
    m_pWhirl->SetDuration(0.8f);
    m_pWhirl->SetTransform(m_pViewProjection);
  }
  m_bWhirlOn = false;
  if (m_pShadow) {
    m_pShadow->SetPosition(m_vPosition);
    m_pShadow->SetViewProjection(m_pViewProjection);
  }
}

void CDressedLuna::SetPosition(const QVec3& position) {
  m_vPosition = position;
  ForEachModel([&](CDressingCloth* c) { c->SetPosition(position); });
  if (m_pShadow)
    m_pShadow->SetPosition(position);
}

void CDressedLuna::SetFacing(float angle) {
  m_fFacing = angle;
  MatrixRotationZ(&m_mRotation, angle);
  ForEachModel([this](CDressingCloth* c) { c->SetRotation(m_mRotation); });
}

// Out-of-range numbers give null, but a style without a model still gives a record, with group and
// style -1.
SOutfitRecord* CDressedLuna::GetRecord(int group, int style) {
  if (group < 0 || group >= GROUPS || style < 0 || style >= STYLES)
    return nullptr;
  return &m_aCatalogue[group * STYLES + style];
}

bool CDressedLuna::StartChange(int group, int style) {
  const SOutfitRecord* record = GetRecord(group, style);
  // A running change is never replaced; a second request is refused until the first is committed.
  if (!record || !record->available || m_bChanging)
    return false;
  m_iChangeState = 0;
  m_bChanging = true;
  // A copy, so later edits to the catalogue record do not affect the change under way.
  m_Pending = *record;
  // The phases are measured against the time passed to Update, which must therefore come from the
  // same clock.
  m_afPhaseStart[0] = Ostrel_GetTime();
  // Accessories change without a whirl.
  static const float kWhirlHeight[GROUPS] = {0, 43, 28, 10};
  if (group != 0 && m_pWhirl) {
    m_pWhirl->Start();
    m_pWhirl->SetCentre(QVec3(m_vPosition.x, m_vPosition.y, kWhirlHeight[group]));
    m_bWhirlOn = true;
  }
  return true;
}

void CDressedLuna::UpdateChange(float time) {
  // The commit takes an Update of its own, one after phase 3 ends. Until then the pending style is
  // shown through STATE_COMMIT.
  if (m_iChangeState == STATE_COMMIT) {
    m_aWorn[m_Pending.group] = m_Pending;
    m_bChanging = false;
    m_iChangeState = STATE_IDLE;
    m_bWhirlOn = false;
    return;
  }
  // Keeps any other state from indexing the phase arrays.
  if (m_iChangeState < 0 || m_iChangeState > 3)
    return;
  const int phase = m_iChangeState;
  const float e = time - m_afPhaseStart[phase], d = m_afPhaseTime[phase];
  const bool done = e >= d;
  // A finished phase gets exactly 1, so the levels end on 128 or 0 even after a long frame, and a
  // phase of length 0 is not divided by.
  const float f = done ? 1.0f : e / d;
  // Each phase moves one level: A up, B up, A down, B down. Halfway through phase 0, f = 0.5 makes
  // A 64.
  switch (phase) {
    case 0: m_iFlashA = static_cast<int>(128 * f); break;
    case 1: m_iFlashB = static_cast<int>(128 * f); break;
    case 2: m_iFlashA = static_cast<int>(128 * (1 - f)); break;
    default: m_iFlashB = static_cast<int>(128 * (1 - f)); break;
  }
  if (!done)
    return;
  // The end of phase 2 is the last moment before the new garment appears, so its colours are ready
  // when phase 3 first draws it.
  if (phase == 2 && m_Recolour)
    m_Recolour(false);
  if (phase == 3) {
    m_iChangeState = STATE_COMMIT;
    return;
  }
  m_iChangeState = phase + 1;
  // Starts at the current time, not at the planned end of the last phase. One long frame thus ends
  // one phase at most, and the whole change may take slightly longer than the sum of its phases.
  m_afPhaseStart[phase + 1] = time;
}

void CDressedLuna::RotateByMouse() {
  const bool down = CKeyboard::IsDown(PLAT_VK_LBUTTON);
  // The anchor is set only on the press and stays there while the button is held.
  if (down && !m_bMouseWasDown)
    m_iMouseDownX = g_MousePos.x;
  m_bMouseWasDown = down;
  if (down) {
    // The distance from the anchor is added again on each call, so it sets a turning speed, not an
    // angle. In a window 800 wide, a cursor 200 to the right adds a quarter of m_fTurnFactor per
    // call.
    const int width = g_Engine.rcClient.right - g_Engine.rcClient.left;
    if (width > 0)
      m_fFacing += m_fTurnFactor * static_cast<float>(g_MousePos.x - m_iMouseDownX) / static_cast<float>(width);
    // fmod keeps the sign of its input, so -0.5 stays -0.5 and needs the full turn added to become
    // about 5.78.
    m_fFacing = std::fmod(m_fFacing, kTwoPi);
    if (m_fFacing < 0)
      m_fFacing += kTwoPi;
  }
  // Done even with the button up, which passes the rotation to all models on each Update.
  SetFacing(m_fFacing);
}

void CDressedLuna::PlayIdleAnimation(CAnimator* animation) {
  // The outgoing animation is read from the member, so the caller must change m_pCurrentAnim after
  // this call, not before.
  CAnimator* current = m_pCurrentAnim;
  ForEachModel([&](CDressingCloth* c) {
    CModelInstance* m = c->GetModel();
    m->SetPaused(animation, false);
    m->SetTime(animation, 0);
    m->SetPhase(animation, 0);
    // The two fades have opposite signs, so the new animation comes in while the old one goes out.
    m->SetFade(animation, 25, 0);
    m->SetFade(current, -25, 1);
  });
}

void CDressedLuna::PlayBaseAnimation(CAnimator* animation) {
  CAnimator* current = m_pCurrentAnim;
  ForEachModel([&](CDressingCloth* c) {
    CModelInstance* m = c->GetModel();
    // Here the old track is paused outright, without the opposing fades of PlayIdleAnimation.
    m->SetPaused(current, true);
    m->SetTime(animation, 0);
    m->SetPhase(animation, 0);
    m->SetFade(animation, 1, 1);
    m->SetPaused(animation, false);
  });
}

void CDressedLuna::UpdateIdle(float time) {
  // State 1 waits on the base animation, state 2 plays an idle one. Each branch switches to the
  // other when it is through.
  if (m_iIdleState == 1) {
    if (time - m_fLastIdleTime < m_fIdleWait)
      return;
    m_fIdleWait = static_cast<float>(m_iIdleWaitMin) +
                  static_cast<float>(m_iIdleWaitMax - m_iIdleWaitMin) * RandomFloat(0, 1);
    // Taken at the start of the idle animation, so its playing time counts towards the next wait.
    m_fLastIdleTime = time;
    // The range begins at 1 because entry 0 is the base animation.
    CAnimator* idle = m_apAnim[RandomInt(1, 4)];
    PlayIdleAnimation(idle);
    m_pCurrentAnim = idle;
    m_iIdleState = 2;
  } else if (m_iIdleState == 2 && m_pBody && IsTrackFinished(m_pBody->GetModel(), m_pCurrentAnim)) {
    // The body's track alone was asked whether it is finished; it can stand for the others because
    // they were all started together.
    PlayBaseAnimation(m_apAnim[0]);
    m_pCurrentAnim = m_apAnim[0];
    m_iIdleState = 1;
  }
}

void CDressedLuna::Update(float time) {
  if (m_bChanging)
    UpdateChange(time);
  RotateByMouse();
  if (m_pBody)
    UpdateIdle(time);
  if (m_bWhirlOn && m_pWhirl)
    m_pWhirl->Update();
}

CDressingCloth* CDressedLuna::SkinPart(int group, int style) const {
  // This also covers a worn style of -1, which means no skin part to draw.
  if (style < 0 || style >= STYLES)
    return nullptr;
  if (group == 1)
    return m_apTopBody[style];
  if (group == 3)
    return m_apShoesBody[style];
  return nullptr;
}

void CDressedLuna::RenderWornClothes() {
  for (int g = 0; g < GROUPS; ++g) {
    // RenderChange draws this group's garment itself, because it needs the garment alone in the
    // stencil buffer.
    if (m_bChanging && g == m_Pending.group)
      continue;
    const int style = m_aWorn[g].style;
    if (style >= 0 && style < STYLES && m_apCloth[g * STYLES + style])
      m_apCloth[g * STYLES + style]->Render();
  }
}

CDressingCloth* CDressedLuna::GetShownSkinPart(int group) const {
  // During a change the new top's or shoes' skin shows from phase 3 on.
  const bool late = m_bChanging && (m_iChangeState == 3 || m_iChangeState == STATE_COMMIT);
  return SkinPart(group, late && group == m_Pending.group ? m_Pending.style : m_aWorn[group].style);
}

CDressingCloth* CDressedLuna::GetFlashedItem() const {
  if (!m_bChanging)
    return nullptr;
  const int group = m_Pending.group;
  // The same switch point as for the skin, so garment and skin change in the same frame.
  const bool late = m_iChangeState == 3 || m_iChangeState == STATE_COMMIT;
  const int style = late ? m_Pending.style : m_aWorn[group].style;
  return style >= 0 && style < STYLES ? m_apCloth[group * STYLES + style] : nullptr;
}

void CDressedLuna::RenderBody() {
  if (m_pBody)
    m_pBody->Render();
  for (int g : {1, 3})
    if (CDressingCloth* skin = GetShownSkinPart(g))
      skin->Render();
  RenderWornClothes();
}

void CDressedLuna::RenderChange() {
  RenderBody();
  CDressingCloth* item = GetFlashedItem();
  // Nothing to flash, for instance when no garment of this group was worn before and the new one
  // is not yet due.
  if (!item)
    return;
  int ambient = 128, alpha = 128;
  // The white rises with A in phase 0, stays at 128 through phases 1 and 2, and falls with B in
  // phase 3. The garment is exchanged between 2 and 3, when the white is at its strongest.
  switch (m_iChangeState) {
    case 0: ambient = alpha = m_iFlashA; break;
    case 1: ambient = m_iFlashB; break;
    case 2: break;
    default: ambient = alpha = m_iFlashB; break;
  }
  // The item's silhouette into the stencil buffer, then white over it.
  auto* device = g_Engine.pDevice;
  // Clears the stencil only; colour and depth of the body drawn before must stay.
  device->Clear(0, nullptr, PLAT_CLEAR_STENCIL, 0, 0, 0);
  device->SetRenderState(PLAT_RS_STENCILENABLE, 1);
  device->SetRenderState(PLAT_RS_STENCILREF, 1);
  device->SetRenderState(PLAT_RS_STENCILFUNC, PLAT_CMP_ALWAYS);
  // The mark is written only where the depth test passes as well, so parts of the garment hidden
  // behind the body stay unmarked.
  device->SetRenderState(PLAT_RS_STENCILPASS, PLAT_STENCILOP_REPLACE);
  item->m_uAmbientLevel = static_cast<uint8_t>(ambient);
  item->Render();
  SetBlendAlpha();
  // The covering quad must neither fail the depth test against the figure nor leave its own depth
  // behind.
  SetZBufferState(false, false);
  // Limits the quad to pixels marked 1. It spans the whole screen, from 0 to 4096, and would
  // otherwise whiten everything.
  device->SetRenderState(PLAT_RS_STENCILFUNC, PLAT_CMP_EQUAL);
  device->SetRenderState(PLAT_RS_STENCILPASS, PLAT_STENCILOP_KEEP);
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredPoint(0, 0, 1, 128, 128, 128, alpha);
  g_Sprite2D.AddColoredPoint(4096, 4096, 1, 128, 128, 128, alpha);
  g_Sprite2D.Draw();
  // Stencil and depth go back to normal here, because the whirl and the shadow are drawn next.
  device->SetRenderState(PLAT_RS_STENCILENABLE, 0);
  SetZBufferState(true, true);
}

void CDressedLuna::Render(float) {
  if (m_bChanging)
    RenderChange();
  else
    RenderBody();
  if (m_bWhirlOn && m_pWhirl)
    m_pWhirl->Render();
  if (m_pShadow) {
    m_pShadow->SetPosition(m_vPosition);
    m_pShadow->Render();
  }
}
