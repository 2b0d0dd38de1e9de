// The archery game: loading, the rounds and their state machine, shooting and
// scoring, the camera work and the drawing order.
#include "minigames/archery/CArrowWorld.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CSpaceFx.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/GameServices.h"
#include "minigames/archery/CArrow.h"
#include "minigames/archery/CArrowGround.h"
#include "minigames/archery/CArrowScope.h"
#include "minigames/common/CFlyingText.h"
#include "minigames/common/CRewardPanel.h"
#include "Ostrel/optimizedscene.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/screencapture.h"
#include "world/modelobj.h"

namespace {

constexpr float kArrowWorldPi = 3.14159265f;
const QVec3 kArrowWorldUp(0, 0, 1);
// Parking place for arrows that must not be seen: 1000 down the z axis, far below the cameras,
// which stand near z = -50.
const QVec3 kHidden(0, 0, -1000);

const QVec3 kAimCameraPos(-678.401978f, -506.247986f, -49.006001f);
const QVec3 kAimCameraLookAt(-678.846985f, -505.380005f, -49.227001f);
const QVec3 kScopeCameraPos(-1007.427002f, 165.973999f, -52.736f);
// One look-at point per round, indexed by m_iRound. The zoom camera stays in one place and just
// turns from target to target.
const QVec3 kScopeCameraLookAt[CArrowWorld::ROUNDS] = {{-1007.833008f, 166.878998f, -52.867001f},
                                                       {-1007.817017f, 166.889999f, -52.827999f},
                                                       {-1007.814026f, 166.893997f, -52.800999f},
                                                       {-1007.804016f, 166.899002f, -52.780998f}};

CSoundRes* Sound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

// A null sound is skipped, and Load does not count the sounds in its result, so the game goes on
// without one that was not found.
void PlaySound(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

CTexture* Texture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

bool SelectPressed() { return g_KeysMenu.Select->IsPressed(); }

}  // namespace

// The scoring circle of each round, in the units of GetTargetX and GetTargetY: its centre, its
// radius and a factor on the y distance that makes the height comparable with the width.
// ComputeHit measures the aim against it, and NextRound hands the same centre to the scope as the
// rest point.
const CArrowWorld::SRoundRing CArrowWorld::kRings[ROUNDS] = {{-0.09f, -0.01f, 0.45f, 0.45f},
                                                            {-0.02f, 0.20f, 0.22f, 0.3760684f},
                                                            {-0.05f, 0.13f, 0.185f, 0.4683544f},
                                                            {-0.09f, 0.33f, 0.15f, 0.5f}};

CArrowWorld::CArrowWorld()
    : CScoredMiniGame(NAME, RES_M_LIST, RES_LIST, PAUSE_FILE, HISCORE_TABLE, "ArrowWorld", 1273) {}

// Virtual dispatch does not reach a derived class from a destructor, so the call names its class.
// A mode that was never loaded passes through, since Unload returns at once when no load has
// begun.
CArrowWorld::~CArrowWorld() { CArrowWorld::Unload(); }

void CArrowWorld::InitActionButton() {
  OSTREL_FATAL_AT("ArrowWorld", 200, "%s", "Action button inicialization not implemented");
}

// ---------------------------------------------------------------- Load and Unload

bool CArrowWorld::Load() {
  // The callback captures this, so the scope must not outlive the world; Unload deletes it. The
  // call comes back from RenderToTexture in the middle of Render.
  m_pScope = new CArrowScope([this](CTexture* texture) { RenderScopeView(texture); });
  const bool lists = BeginLoad();

  m_Lights.Set(QVec3(-15800, -39600, 33300), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
  // m_pGround is drawn in the main view and supplies the points that hits are placed by;
  // m_pScopeGround is drawn in the zoomed picture. Changes of target, fade and apple must go to
  // both, or the scope would show something other than what is shot at.
  m_pGround = new CArrowGround(&m_Camera, &m_Lights);
  m_pScopeGround = new CArrowGround(&m_Camera, &m_Lights);
  // The single & evaluates both sides, so the second ground is loaded even when the first one
  // fails.
  const bool grounds = m_pGround->Load() & m_pScopeGround->Load();
  const bool scope = m_pScope->Load();
  const bool luna = m_Luna.Load();
  CHintMessage::GetInstance()->CreateFont();

  m_pFont = new CMyFont("Fonts\\hel.fnt");
  // Narrows the letters on a screen wider than 4:3 so that they keep their shape: at 16:9 the
  // factor is 1 / (1.778 / 1.333) = 0.75, at 4:3 it is 1.
  m_pFont->SetWidthMultiplier(1.0f / (GetAspectRatio() / (4.0f / 3.0f)));
  m_pFont->SetSize(12);

  m_pPause = LoadPauseMenu();

  char name[32];
  for (int i = 0; i < 6; ++i) {
    std::snprintf(name, sizeof name, "fire%d", i + 1);
    m_apFireSounds[i] = Sound(name);
  }
  m_pHitSound = Sound("hit");
  m_pHit10Sound = Sound("hit10");
  m_pHitAppleSound = Sound("hitapple");
  m_pMissSound = Sound("miss");
  m_pRoundSound = Sound("round");

  // Receives the address of the camera's matrix, so the camera must live longer than the text. The
  // colours set below are starting values: UpdateArrows sets its own before it starts the text.
  m_pFlyingText = new CFlyingText(m_pFont, &m_Camera.GetViewProjection());
  m_pFlyingText->SetSize(16);
  m_pFlyingText->SetColorFade(true);
  m_pFlyingText->SetFadeTime(3.0f);
  m_pFlyingText->SetStartColor(64, 255, 64, 128);
  m_pFlyingText->SetEndColor(32, 128, 32, 0);
  m_pFlyingText->SetDrift(true);
  m_pFlyingText->SetDriftDirection(0, 0, 1);
  m_pFlyingText->SetDriftSpeed(15);

  for (CArrow*& arrow : m_apArrows)
    arrow = new CArrow;
  const bool gui = m_GUI.Load();

  m_RoundLabel.SetCount(4);
  const char* const labels[4] = {"round1", "round2", "round3", "bonus_round"};
  for (int i = 0; i < 4; ++i)
    m_RoundLabel.SetSprite(i, Texture(labels[i]));

  CreateRewardPanel();

  m_Fader.SetColor(255, 255, 255);
  m_Fader.SetDuration(0.5f);

  EndLoad();
  // A ground, Luna, the scope or the panels that did not load leave the mode unplayable.
  m_bLoaded = lists && grounds && scope && luna && gui;
  return m_bLoaded;
}

void CArrowWorld::Unload() {
  // Also covers the call from the destructor after the owner has not loaded the mode at all.
  if (!IsLoadBegun())
    return;
  m_Luna.Unload();
  m_GUI.Unload();
  for (CArrow*& arrow : m_apArrows) {
    delete arrow;
    arrow = nullptr;
  }
  delete m_pScope;
  m_pScope = nullptr;
  for (CArrowGround** ground : {&m_pScopeGround, &m_pGround}) {
    if (*ground)
      (*ground)->Unload();
    delete *ground;
    *ground = nullptr;
  }
  // The text was built on m_pFont, so it goes before the font does.
  delete m_pFlyingText;
  m_pFlyingText = nullptr;
  delete m_pFont;
  m_pFont = nullptr;
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  UnloadShared();
  m_RoundLabel.SetCount(0);
  CHintMessage::GetInstance()->ReleaseFont();
  m_bLoaded = false;
}

// ---------------------------------------------------------------- Activate

bool CArrowWorld::Activate() {
  m_FrameTime = CFrameTime{};
  GetActivationFlags()->Set();
  m_pPause->SetActive(false);
  m_Camera.SetActive(true);
  m_Camera.SetFov(45);
  m_Camera.SetNearFar(1, 50000);

  // The flights and the scope picture read these members, not the constants, so they must be
  // filled before the first camera is placed.
  m_vAimCameraPos = kAimCameraPos;
  m_vAimCameraLookAt = kAimCameraLookAt;
  for (int i = 0; i < ROUNDS; ++i) {
    m_avScopeCameraPos[i] = kScopeCameraPos;
    m_avScopeCameraLookAt[i] = kScopeCameraLookAt[i];
  }
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  PlaceCamera(m_vAimCameraPos, m_vAimCameraLookAt);

  m_fFollowAngle = kArrowWorldPi / 4;
  m_fFollowFraction = 0;
  m_vFollowOffset = QVec3(0, 0, 0);
  m_vFollowTarget = QVec3(0, 0, 0);

  // The first target has to be shown before ResetArrows below, which reads the target points and
  // the arrow start from m_pGround. Luna is then placed by that same arrow start.
  for (CArrowGround* ground : {m_pGround, m_pScopeGround}) {
    ground->Activate();
    ground->ShowTarget(0);
  }

  m_fTargetX = m_fTargetY = 0;
  m_iArrowsLeft = 3;
  m_iTargetPoints = 20;
  m_iPoints = 0;
  m_iRing = 0;
  m_iState = STATE_INITIAL;
  // -1 means that no round has begun. Labels are shown for m_iRound + 1, and NextRound steps up to
  // 0 when the first label is gone.
  m_iRound = -1;
  m_iCurrentArrow = 0;
  m_fFadeTime = 0;
  m_bWaiting = false;
  ResetArrows();

  m_GUI.SetLeftToRight(true);
  m_RoundLabel.SetStartSize(181, 37);
  m_RoundLabel.SetPopSize(348, 71);
  m_RoundLabel.SetSettleSize(308, 63);
  m_RoundLabel.SetEndSize(1357, 282);
  m_RoundLabel.SetPopFraction(0.45f);
  m_RoundLabel.SetSettleFraction(0.25f);

  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  // Until Select is released, frames run UpdateWaitForStart. It calls neither HandleInput nor
  // UpdateState, so the bow cannot be drawn before the start.
  m_pfnState = &CArrowWorld::UpdateWaitForStart;

  m_pSparkles->Reset(QVec3(1, 0, 0));

  m_Luna.Activate(&m_Camera, &m_Lights);
  m_Luna.SetPosition(m_vArrowStart);
  m_Luna.SetRotation(m_pGround->GetArrowStartMatrix());

  m_End.Reset();
  m_pRewardPanel->m_bVisible = true;
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\sector1", 1);
  return true;
}

// Updates the camera at once instead of leaving it to the next Render, because RenderScopeView
// draws straight after the move.
void CArrowWorld::PlaceCamera(const QVec3& eye, const QVec3& lookAt) {
  m_Camera.SetPosition(eye);
  m_Camera.LookAt(lookAt, kArrowWorldUp);
  m_Camera.CQWCamera::Update();
}

// Takes the points of the target now shown, so it must follow ShowTarget. With old points in
// m_Target, Shoot would send the arrow to the previous round's target.
void CArrowWorld::ReadTargetPoints() {
  m_Target.centre = m_pGround->GetTargetPoint(CArrowGround::POINT_CENTRE);
  m_Target.left = m_pGround->GetTargetPoint(CArrowGround::POINT_LEFT);
  m_Target.right = m_pGround->GetTargetPoint(CArrowGround::POINT_RIGHT);
  m_Target.top = m_pGround->GetTargetPoint(CArrowGround::POINT_TOP);
  m_Target.bottom = m_pGround->GetTargetPoint(CArrowGround::POINT_BOTTOM);
  m_vHitPos = m_Target.centre;
}

// Needs a target shown on m_pGround. The arrows get the address of the camera's matrix and the
// target's rotation, and wait at kHidden until they are used.
void CArrowWorld::ResetArrows() {
  m_vArrowStart = m_pGround->GetArrowStart();
  const QMatrix turn = m_pGround->GetTargetMatrix();
  for (CArrow* arrow : m_apArrows) {
    arrow->SetViewProjection(&m_Camera.GetViewProjection(), &m_Lights);
    arrow->SetPosition(kHidden);
    arrow->SetRotation(turn);
  }
  ReadTargetPoints();
}

// Begins a new game without going through Activate, called while the fader covers the screen.
// m_iCurrentArrow is left as it is, since NextRound sets it to 0 after the first label. As in
// Activate, the target is put back before ResetArrows reads its points.
void CArrowWorld::Restart() {
  for (CArrowGround* ground : {m_pGround, m_pScopeGround}) {
    ground->ShowTarget(0);
    ground->ClearAppleShot();
  }
  m_fTargetX = m_fTargetY = 0;
  m_iArrowsLeft = 3;
  m_iTargetPoints = 20;
  m_iPoints = 0;
  m_iRing = 0;
  m_iRound = -1;
  ResetArrows();
  PlaySound(m_pRoundSound);
  m_RoundLabel.Show(0);
  m_iState = STATE_ROUND_LABEL;
  m_End.Reset();
  m_pRewardPanel->m_bVisible = true;
}

// ---------------------------------------------------------------- frames

void CArrowWorld::UpdateWaitForStart() {
  const float dt = AdvanceFrameTime(m_pPause.get());
  if (g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_pfnState = &CArrowWorld::UpdatePlaying;
    PlaySound(m_pRoundSound);
    // m_iRound is still -1 here, so this is label 0, "round1".
    m_RoundLabel.Show(m_iRound + 1);
    m_iState = STATE_ROUND_LABEL;
  }
  CHintMessage::GetInstance()->Update(dt);
  QVec3 view;
  m_pSparkles->Update(dt, m_Camera.GetPosition(), *m_Camera.GetDirection(&view));
  m_pGround->SetFrameTime(dt);
  m_pGround->Update();
  m_GUI.SetValues(m_iArrowsLeft, m_iPoints, m_iTargetPoints);
  m_GUI.Update(dt);
}

void CArrowWorld::UpdatePlaying() {
  AdvanceFrameTime(m_pPause.get());
  const bool menuAllowed = m_iState != STATE_REWARD && m_iState != STATE_HISCORE && m_iState != STATE_REPLAY;
  // On false the game stands still for this frame: objects, timers, input and the state machine
  // are all skipped.
  if (!UpdatePauseMenu(m_pPause.get(), menuAllowed))
    return;
  UpdateObjects(m_FrameTime.dt);
}

// One frame of play: objects first, then input, then the state machine, so the last two see this
// frame's arrows, bow and label. UpdateArrows must run before UpdateCamera, which needs the
// arrow's new flight fraction; on arrival the state has already become STATE_POINTS and the camera
// stops following.
void CArrowWorld::UpdateObjects(float dt) {
  if (m_bWaiting) {
    m_fWaitLeft -= dt;
    if (m_fWaitLeft <= 0) {
      m_fWaitLeft = 0;
      m_bWaiting = false;
    }
  }
  QVec3 view;
  m_pSparkles->Update(dt, m_Camera.GetPosition(), *m_Camera.GetDirection(&view));
  CHintMessage::GetInstance()->Update(dt);
  for (CArrowGround* ground : {m_pGround, m_pScopeGround}) {
    ground->SetFrameTime(dt);
    ground->Update();
  }
  m_pFlyingText->Update();
  m_pScope->Update(dt);
  UpdateArrows(dt);
  UpdateCamera(dt);
  m_GUI.SetValues(m_iArrowsLeft, m_iPoints, m_iTargetPoints);
  m_GUI.Update(dt);
  m_RoundLabel.Update(dt);
  m_pRewardPanel->Update(dt);
  m_End.Update(dt);
  m_Fader.Step(dt);
  m_Luna.Update(dt);
  // The fade clock stands still outside the two fade states. The zero set by BeginTargetChange
  // therefore lasts through the camera flight, and the fade in starts from its beginning.
  if (m_iState == STATE_FADE_OUT || m_iState == STATE_FADE_IN)
    m_fFadeTime += dt;
  HandleInput();
  UpdateState();
}

// ---------------------------------------------------------------- input and shooting

void CArrowWorld::HandleInput() {
  CArrow* arrow = m_apArrows[m_iCurrentArrow];
  const bool aiming = g_KeysArrow.AimFire->IsDown();
  // A new draw has to wait until Luna has finished lowering the bow, even if the button is already
  // held. Holding it through that time is enough, as the test is on the button being down.
  if (aiming && m_iState == STATE_READY && m_iArrowsLeft > 0 && m_Luna.GetState() != CArrowLuna::STATE_LOWERING) {
    if (!arrow->IsFlying() && !arrow->IsNocked())
      arrow->SetNocked(true);
    // From here the button decides: held until the scope is fully open, the state becomes
    // STATE_AIMING and letting go shoots; let go earlier, the draw is called off.
    m_Luna.DrawBow();
    m_iState = STATE_DRAWING;
  } else if (!aiming && m_iState == STATE_AIMING) {
    m_pScope->Hide();
    if (arrow->IsFlying() || !arrow->IsNocked()) {
      m_Luna.Relax();
      m_iState = STATE_READY;
    } else {
      Shoot();
      m_iState = STATE_FLIGHT;
    }
  } else if (!aiming && m_iState == STATE_DRAWING) {
    // Let go before the scope was open: the shot is off and no arrow is used.
    m_pScope->Hide();
    m_iState = STATE_READY;
    if (arrow->IsNocked() && !arrow->IsFlying())
      arrow->SetNocked(false);
    m_Luna.Relax();
  }

  if (m_iState == STATE_REWARD && SelectPressed()) {
    g_KeysMenu.Select->Lock();  // not a letter of the name entry as well
    m_pRewardPanel->Finish();
    CHintMessage::GetInstance()->Hide();
    // From the main menu the amount is entered as a score and a replay can follow. Otherwise it is
    // paid into Luna's inventory as money and the mode is left.
    if (m_bFromMainMenu) {
      m_pRewardPanel->m_bVisible = false;
      m_iState = STATE_HISCORE;
      m_End.EnterScore(m_pRewardPanel->GetAmount());
    } else {
      CLunaData::GetInstance()->GetInventory()->AddMoney(m_pRewardPanel->GetAmount());
      LeaveMode(NAME, 1);
    }
  } else if (m_iState == STATE_HISCORE && (SelectPressed() || CKeyboard::IsPressed(1)) && !m_End.IsEnteringName()) {
    g_KeysMenu.Select->Lock();
    if (m_End.Confirm() == CScorePlayEnd::OUTCOME_REPLAY) {
      m_iState = STATE_REPLAY;
      // The restart itself waits for STATE_REPLAY in UpdateState, until the fader has covered the
      // screen.
      m_Fader.StartFadeOut();
    }
  }
}

// Turns an aim into a ring and a point on the target. The distance d from the round's centre, with
// y scaled, is sorted into five bands of width r / 5, 0 being the innermost; beyond r it is a
// miss, and in the bonus round everything inside r is ring 0. The point is then rebuilt from the
// ring and the direction of the aim, not from d, so the arrow is seen in the ring that scored.
QVec3 CArrowWorld::ComputeHit(int round, float x, float y, bool scatter, const SArrowTargetFrame& frame, int* ring) {
  // A round outside the table is clamped to its first or last entry, which covers -1 before the
  // first round.
  const SRoundRing& c = kRings[round < 0 ? 0 : round >= ROUNDS ? ROUNDS - 1 : round];
  const float r = c.radius;
  const float dx = x - c.cx;
  const float dy = (y - c.cy) * c.yScale;
  const float d = std::sqrt(dx * dx + dy * dy);
  int hit;
  if (d > r)
    hit = RING_MISS;
  else if (round == BONUS_ROUND)
    hit = 0;
  else if (d > r - r / 5)
    hit = 4;
  else if (d > r - 2 * r / 5)
    hit = 3;
  else if (d > r - 3 * r / 5)
    hit = 2;
  else if (d > r - 4 * r / 5)
    hit = 1;
  else
    hit = 0;
  *ring = hit;
  // An aim right on the centre has no direction: it lands on the centre.
  if (d <= 0)
    return frame.centre;
  // m / 5 is the distance from the centre as a fraction of the radius. In round 0, r = 0.45 and d
  // = 0.30 lie between 0.27 and 0.36, so the ring is 3; with scatter m = 3.5 and h / r = 0.7, the
  // middle of that band. Without scatter it would be 0.6, its inner edge. Ring 0 takes a random
  // fraction below about 0.1 so that good shots do not share one spot.
  float m = static_cast<float>(hit);
  if (scatter)
    m = hit > 0 ? m + 0.5f : RandomFloat(0, 1) * 0.5f;
  const float h = m * r / 5;
  // Splits that fraction between the two axes by the direction of the aim. The signs are dropped
  // here and come back through the choice of target points below.
  const float fx = (h * std::fabs(dx) / d) / r;
  const float fy = (h * std::fabs(dy) / d) / r;
  // The aim is the offset of the picture, so a positive x leads to the left point and a positive y
  // to the top. Using the target's own points makes the result follow its size and tilt in the
  // world.
  const QVec3& p = dx > 0 ? frame.left : frame.right;
  const QVec3& q = dy > 0 ? frame.top : frame.bottom;
  return frame.centre + (q - frame.centre) * fy + (p - frame.centre) * fx;
}

// Integer arithmetic, multiplied before it is divided: 20 points give 15 * 18 / 5 = 54. Between 2
// and 5 points the result is 0, as the small negative products are cut towards zero.
int CArrowWorld::ComputeMoney(int points) { return (points - 5) * (points - 2) / 5; }

void CArrowWorld::Shoot() {
  // HandleInput has already hidden the scope by now, so Hide must leave the aim untouched for
  // these two reads.
  m_fTargetX = m_pScope->GetTargetX();
  m_fTargetY = m_pScope->GetTargetY();
  m_vHitPos = ComputeHit(m_iRound, m_fTargetX, m_fTargetY, true, m_Target, &m_iRing);
  CArrow* arrow = m_apArrows[m_iCurrentArrow];
  // The arrow starts from where Luna holds it, so its position is read before Release lets go of
  // the string.
  arrow->SetStart(m_Luna.GetArrowPosition());
  arrow->Launch(m_vHitPos, m_iRing < RING_MISS);
  // Counted at launch, not at arrival: UpdateArrows and UpdateState both take m_iArrowsLeft as the
  // arrows still to be shot after this one.
  --m_iArrowsLeft;
  m_Luna.Release();
  PlaySound(m_apFireSounds[Plat_Rand() % 6]);
  // FollowArrow carries the camera towards a point 10 above the target's centre. The offset and
  // the fraction taken here are the base its steps build on.
  m_vFollowTarget = m_pGround->GetTargetPoint(CArrowGround::POINT_CENTRE) + QVec3(0, 0, 10);
  m_vFollowOffset = m_Camera.GetPosition() - arrow->GetPosition();
  m_fFollowFraction = arrow->GetFlightFraction();
}

// Returns the points and plays the matching sound. Rings 0 and miss are dealt with first, so the
// table is read for rings 1 to 4; the bonus round pays 20 for its single ring.
int CArrowWorld::ScoreRing() {
  static const int kPoints[5] = {10, 5, 3, 2, 1};
  if (m_iRing >= RING_MISS) {
    PlaySound(m_pMissSound);
    return 0;
  }
  if (m_iRing == 0) {
    if (m_iRound == BONUS_ROUND) {
      PlaySound(m_pHitAppleSound);
      return 20;
    }
    PlaySound(m_pHit10Sound);
    return 10;
  }
  PlaySound(m_pHitSound);
  return kPoints[m_iRing];
}

void CArrowWorld::UpdateArrows(float dt) {
  CArrow* current = m_apArrows[m_iCurrentArrow];
  // Compared with the value after the update, this picks out the one frame in which the arrow
  // arrives, so that a shot is scored once.
  const bool arrivedBefore = current->HasArrived();
  for (CArrow* arrow : m_apArrows)
    arrow->Update(dt);
  if (arrivedBefore || !current->HasArrived())
    return;
  // The text takes the position now, before a hit on the apple moves the arrows to kHidden further
  // down.
  const QVec3& at = current->GetPosition();
  m_pFlyingText->SetPosition(at.x, at.y, at.z);
  const int points = ScoreRing();
  if (points > 0) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    m_pFlyingText->SetText(text, nullptr);
    m_pFlyingText->SetStartColor(64, 255, 64, 128);
    m_pFlyingText->SetEndColor(32, 128, 32, 25);
  } else {
    m_pFlyingText->SetText(CPhraseManager::GetInstance()->GetPhrase("miss"), nullptr);
    m_pFlyingText->SetStartColor(255, 64, 64, 128);
    m_pFlyingText->SetEndColor(128, 32, 32, 50);
  }
  m_pFlyingText->Start(0);
  m_iPoints += points;
  // After the last arrow the index stays put, so it does not run past the arrows of the round;
  // NextRound sets it back to 0.
  if (m_iArrowsLeft > 0)
    ++m_iCurrentArrow;
  m_iState = STATE_POINTS;
  if (m_iRound == BONUS_ROUND && m_iRing == 0) {
    m_pGround->ShootApple();
    m_pScopeGround->ShootApple();
    for (CArrow* arrow : m_apArrows)
      arrow->SetPosition(kHidden);
  }
}

// ---------------------------------------------------------------- camera

void CArrowWorld::UpdateCamera(float dt) {
  if (m_iState == STATE_FLIGHT)
    FollowArrow();
  m_CameraScript.Advance(dt);
  m_CameraScript.Apply(&m_Camera);
}

// Moves the camera by the share of the flight made since the last frame, so the path does not
// depend on the frame rate. If the fraction goes from 0.2 to 0.3, the step is 0.1: a tenth of the
// way to m_vFollowTarget and a tenth of the 45 degree swing, 4.5 degrees.
void CArrowWorld::FollowArrow() {
  CArrow* arrow = m_apArrows[m_iCurrentArrow];
  if (!arrow->IsFlying() || arrow->HasArrived())
    return;
  const float f = arrow->GetFlightFraction();
  const float step = f - m_fFollowFraction;
  const QVec3 move = (m_vFollowTarget - arrow->GetStart()) * step;
  QMatrix turn;
  MatrixRotationZ(&turn, m_fFollowAngle * step);
  QVec3 offset;
  Vec3TransformNormal(&offset, &m_vFollowOffset, &turn);
  // Just the change of the turned offset is added to the position. The orientation takes the same
  // turn, so the camera swings round the arrow while keeping it in view.
  const QVec3 swing = offset - m_vFollowOffset;
  m_vFollowOffset = offset;
  QMatrix orientation;
  MatrixMultiply(&orientation, &m_Camera.GetOrientation(), &turn);
  m_fFollowFraction = f;
  m_Camera.SetPosition(m_Camera.GetPosition() + move + swing);
  m_Camera.SetOrientation(orientation);
}

// Flies from wherever the camera is and looks now to the given place in 3 seconds. The old script
// is emptied first, so the new entry is the one that runs.
void CArrowWorld::FlyCamera(const QVec3& eye, const QVec3& lookAt) {
  QVec3 from;
  m_Camera.GetTargetPoint(&from);
  m_CameraScript.Stop();
  m_CameraScript.Clear(true);
  m_CameraScript.Add(new CCameraScriptEntrySinSpeed(3.0f, 0, kArrowWorldPi, m_Camera.GetPosition(), eye, from, lookAt));
  m_CameraScript.Start();
}

void CArrowWorld::FlyBack() { FlyCamera(m_vAimCameraPos, m_vAimCameraLookAt); }

// ---------------------------------------------------------------- the state machine

void CArrowWorld::BeginTargetChange() {
  // The offset from the old target must be measured before ShowTarget moves the centre. Added to
  // the new centre it gives the same view of the next target, and the unchanged direction makes
  // the camera slide without turning. After the last round the target stays, so the flight ends
  // where it began.
  m_vCameraToTarget = m_Camera.GetPosition() - m_pGround->GetTargetPoint(CArrowGround::POINT_CENTRE);
  if (m_iRound + 1 < ROUNDS) {
    for (CArrowGround* ground : {m_pGround, m_pScopeGround}) {
      ground->EndTargetFade();
      ground->ShowTarget(m_iRound + 1);
      ground->BeginTargetFade();
    }
  }
  m_vNextCameraPos = m_vCameraToTarget + m_pGround->GetTargetPoint(CArrowGround::POINT_CENTRE);
  QVec3 view;
  m_Camera.GetDirection(&view);
  FlyCamera(m_vNextCameraPos, m_vNextCameraPos + view);
  m_fFadeTime = 0;
  // The new target stays invisible during the flight and is brought up by STATE_FADE_IN.
  for (CArrowGround* ground : {m_pGround, m_pScopeGround})
    ground->SetTargetAlpha(0);
  m_iState = STATE_TO_TARGET;
}

// Runs when the round label has gone. kRings is indexed without a clamp here, which holds because
// STATE_FLIGHT_BACK asks for another label just while m_iRound is below BONUS_ROUND.
void CArrowWorld::NextRound() {
  ++m_iRound;
  if (m_iRound == 0) {
    m_iArrowsLeft = 3;
    m_iTargetPoints = 20;
  } else if (m_iRound < BONUS_ROUND) {
    m_iArrowsLeft = 3;
    // The goal builds on the points already made: entering round 1 with 22 points sets it to 45.
    // The bonus round leaves the goal alone; it is already met, so even a miss there passes the
    // test in STATE_POINTS.
    m_iTargetPoints = m_iPoints + (m_iRound == 1 ? 23 : 25);
  } else {
    m_iArrowsLeft = 1;
  }
  m_iCurrentArrow = 0;
  const SRoundRing& ring = kRings[m_iRound];
  m_pScope->SetRest(ring.cx, ring.cy);
  m_iState = STATE_READY;
  for (CArrow* arrow : m_apArrows)
    arrow->SetPosition(kHidden);
  for (CArrowGround* ground : {m_pGround, m_pScopeGround})
    ground->ShowTarget(m_iRound);
  ReadTargetPoints();
}

void CArrowWorld::EndGame() {
  m_pRewardPanel->SetAmount(ComputeMoney(m_iPoints));
  // The better rating is for reaching the bonus round, whether or not the apple was hit.
  m_pRewardPanel->SetRating(m_iRound == BONUS_ROUND ? CRewardPanel::RATING_EXCELLENT : CRewardPanel::RATING_WELLDONE);
  m_pRewardPanel->Start();
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstocontinue"), false);
  m_iState = STATE_REWARD;
}

void CArrowWorld::UpdateState() {
  switch (m_iState) {
    case STATE_INITIAL:
      if (!m_RoundLabel.IsShowing())
        m_iState = STATE_READY;
      break;
    case STATE_DRAWING:
      if (m_Luna.GetState() == CArrowLuna::STATE_DRAWN) {
        // Show is repeated each frame until the scope's alpha is 128, so a call during the fade in
        // must not start it again.
        if (m_pScope->IsShown())
          m_iState = STATE_AIMING;
        else
          m_pScope->Show();
      }
      break;
    case STATE_POINTS:
      // The next step waits until the points have finished floating up.
      if (m_pFlyingText->IsBusy())
        break;
      // A passed round goes on through the change of target. With arrows left, or with the goal
      // missed, the camera just flies back, and STATE_FLIGHT_BACK decides between another shot and
      // the end.
      if (m_iArrowsLeft == 0 && m_iPoints >= m_iTargetPoints) {
        for (CArrow* arrow : m_apArrows)
          arrow->m_bAlphaLocked = true;
        m_pGround->BeginTargetFade();
        m_pScopeGround->BeginTargetFade();
        m_fFadeTime = 0;
        m_iState = STATE_FADE_OUT;
      } else {
        FlyBack();
        m_iState = STATE_FLIGHT_BACK;
      }
      break;
    case STATE_FADE_OUT: {
      const float t = std::fmin(m_fFadeTime / m_fFadeOutDuration, 1.0f);
      // 128 is full opacity here: a quarter of the way through, alpha is 0.75 * 128 = 96. The
      // arrows fade with the target they are stuck in.
      const auto alpha = static_cast<uint8_t>((1 - t) * 128);
      for (CArrowGround* ground : {m_pGround, m_pScopeGround})
        ground->SetTargetAlpha(alpha);
      for (CArrow* arrow : m_apArrows) {
        arrow->SetAlpha(alpha);
        arrow->m_uAmbientLevel = alpha;
      }
      if (m_fFadeTime >= m_fFadeOutDuration)
        BeginTargetChange();
      break;
    }
    case STATE_TO_TARGET:
      if (m_CameraScript.IsFinished()) {
        // The finished flight is cleared away so that it does not hold the camera in later states.
        m_CameraScript.Clear(true);
        m_CameraScript.Start();
        m_iState = STATE_FADE_IN;
      }
      break;
    case STATE_FADE_IN: {
      const float t = std::fmin(m_fFadeTime / m_fFadeInDuration, 1.0f);
      for (CArrowGround* ground : {m_pGround, m_pScopeGround})
        ground->SetTargetAlpha(static_cast<uint8_t>(t * 128));
      if (m_fFadeTime >= m_fFadeInDuration) {
        m_fFadeTime = 0;
        m_fWaitLeft = m_fWaitDuration;
        m_bWaiting = true;
        // The arrows stayed at alpha 0 while the new target appeared. They get their opacity back
        // in the same step that parks them, so the old shots are not seen hanging in the air.
        for (CArrow* arrow : m_apArrows) {
          arrow->SetAlpha(128);
          arrow->m_uAmbientLevel = 128;
          arrow->m_bAlphaLocked = false;
          arrow->SetPosition(kHidden);
        }
        m_iState = STATE_WAIT;
      }
      break;
    }
    case STATE_WAIT:
      if (!m_bWaiting) {
        FlyBack();
        m_pGround->EndTargetFade();
        m_pScopeGround->EndTargetFade();
        m_iState = STATE_FLIGHT_BACK;
      }
      break;
    case STATE_FLIGHT_BACK:
      if (!m_CameraScript.IsFinished())
        break;
      m_CameraScript.Clear(true);
      m_CameraScript.Start();
      // Arrows left are tested first: the goal counts after the last arrow of a round, even if it
      // is reached earlier.
      if (m_iArrowsLeft > 0) {
        m_iState = STATE_READY;
      } else if (m_iRound < BONUS_ROUND && m_iPoints >= m_iTargetPoints) {
        PlaySound(m_pRoundSound);
        m_RoundLabel.Show(m_iRound + 1);
        m_iState = STATE_ROUND_LABEL;
      } else {
        EndGame();
      }
      break;
    case STATE_ROUND_LABEL:
      if (!m_RoundLabel.IsShowing())
        NextRound();
      break;
    case STATE_REPLAY:
      if (m_Fader.GetState() == CScreenFader::STATE_COVERED) {
        // The jump back to the first target happens while the screen is covered. Restart sets
        // STATE_ROUND_LABEL, so this runs once.
        m_Fader.StartFadeIn();
        Restart();
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- drawing

void CArrowWorld::RenderScopeView(CTexture* texture) {
  // Uses the back buffer as a scratch area: the zoomed scene is drawn there, copied into the
  // texture, and then painted over by the main scene. It must therefore run before Render draws
  // anything of its own.
  ++m_iScopePictures;
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 lookAt;
  m_Camera.GetTargetPoint(&lookAt);
  const int round = m_iRound < 0 ? 0 : m_iRound;
  PlaceCamera(m_avScopeCameraPos[round], m_avScopeCameraLookAt[round]);
  m_pScopeGround->Render();
  // Arrows already stuck in the target belong in the picture too.
  for (CArrow* arrow : m_apArrows)
    arrow->Draw(false, false, 128);
  // The depth of the zoomed view would otherwise hide parts of the main scene drawn next. The
  // colours stay for the copy below, a block of 2304 - 1792 = 512 by 2176 - 1920 = 256.
  ClearZBuffer();
  PlaceCamera(eye, lookAt);
  texture->CopyFromBackBuffer(1792, 1920, 2304, 2176, 0, 0, 1, 1);
}

void CArrowWorld::Render() {
  m_Camera.CQWCamera::Update();
  m_Camera.MakeCurrent();
  m_pScope->RenderToTexture();
  // Copied after RenderToTexture, which may have moved the camera to the scope's place and back.
  const QMatrix viewProjection = m_Camera.GetViewProjection();

  m_pGround->Render();
  m_pFlyingText->Render();
  for (CArrow* arrow : m_apArrows)
    arrow->Draw(false, false, 128);
  m_Luna.Render();

  m_pScope->DrawFrame();
  m_pSparkles->Render(&viewProjection);

  // Soft focus: the frame drawn back over itself, blurred.
  m_pScreenCapture->Capture();
  m_pScreenCapture->DrawBlurred(4, 30);

  m_RoundLabel.Render();
  if (m_iState == STATE_REWARD)
    m_pRewardPanel->Render();
  CHintMessage::GetInstance()->Draw();
  if (m_bShowGUI)
    m_GUI.Render();
  m_End.Render();
  // The fader covers the game and its panels, and the pause menu is drawn on top of it.
  m_Fader.Draw();
  m_pPause->Render();
}
