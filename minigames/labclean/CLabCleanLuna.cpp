/*
 * Runs Luna as a state machine: Update ticks the idle clips, hands the frame to the current state,
 * then refreshes the shadow and the apparatus pulse. HandleInput reads the keys, picks a target
 * tile and starts a step, a turn or a pump. UpdateTurn hands over to the state kept in
 * m_iAfterTurn, while UpdateWalk slides her between two tiles and asks the level about the floor
 * on arrival. Both models are given the same clip, position and rotation. The level must hold a
 * layout before the first Update after Activate, because the start tile is read from it there.
 */
#include "minigames/labclean/CLabCleanLuna.h"

#include <cmath>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CFrameTime.h"
#include "game/CKeySet.h"
#include "minigames/common/CBlobShadow.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "world/modelobj.h"

namespace {

const char kLabCleanLunaFile[] = "labcleanluna";
const char kModelName[] = "luna";
const char kBoneName[] = "__BONE__Bip01 Spine1";

// The caller owns the result. An object of another type is deleted here and null returned, so
// either model can be missing and the methods below test for that.
CAnimatedObj* MakeModel(const char* name) {
  CObj* object = CreateModelObj(name, name, true);
  auto* animated = dynamic_cast<CAnimatedObj*>(object);
  if (!animated)
    delete object;
  return animated;
}

}  // namespace

const char* const CLabCleanLuna::kAnimNames[ANIM_COUNT] = {
    "luna_blink",      "luna_look_around", "luna_check_device", "luna_shift_backpack",
    "luna_idle",       "luna_pump_front",  "luna_pump_left",    "luna_pump_right",
    "luna_walk",       "luna_jump",        "luna_fall",         "luna_breath_sitting"};

CLabCleanLuna::CLabCleanLuna(CLabCleanLevel* level, CLabCleanSounds* sounds, CLabClean* mode)
    : m_pLevel(level), m_pSounds(sounds), m_pMode(mode) {
  m_pLuna = MakeModel(kModelName);
  m_pApparatus = MakeModel("apparatus");
  CAnimatedObj* models[2] = {m_pLuna, m_pApparatus};
  // PlayAnim goes on using the tracks added below and adds none of its own, so they have to last
  // as long as the model.
  for (CAnimatedObj* model : models)
    if (model)
      model->GetModel()->m_bKeepTracks = 1;

  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  if (m_pLuna) {
    m_pShadowBone = m_pLuna->GetModel()->m_pModel->FindBone(kBoneName);
    m_pShadow = new CBlobShadow(m_pShadowTexture, m_pLuna->GetModel(), m_pShadowBone);
    // The plane lies 1.5 above the model's z, clear of the floor at z 0; PlaceAt sets the same gap
    // again.
    m_pShadow->SetPlane(0, m_pLuna->GetModel()->m_vPosition.z + 1.5f);
    m_pShadow->SetSize(20);
    m_pShadow->SetAlpha(64);
  }

  for (int i = 0; i < ANIM_COUNT; ++i) {
    CAnimRes* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, kAnimNames[i]);
    if (!anim)
      OSTREL_FATAL_AT(kLabCleanLunaFile, 83, "Can't load animation: %s\n", kAnimNames[i]);
    // Both models share one animator per clip, and this pointer is the key by which PlayAnim and
    // IsAnimDone address a track.
    m_apAnims[i] = anim->m_pAnimator;
    for (CAnimatedObj* model : models) {
      if (!model)
        continue;
      model->GetModel()->AddTrack(m_apAnims[i], 1, 1, anim->m_bRepeat, PLAY_FORWARD);
      model->GetModel()->SetPaused(m_apAnims[i], true);
    }
  }
  // Idle once more, playing: the newest track of a clip is the one the game drives.
  for (CAnimatedObj* model : models) {
    if (!model)
      continue;
    model->GetModel()->AddTrack(m_apAnims[ANIM_IDLE], 5, 1, true, PLAY_FORWARD);
    model->GetModel()->SetPaused(m_apAnims[ANIM_IDLE], false);
    QMatrix identity;
    MatrixIdentity(&identity);
    model->SetPosition(QVec3(0, 0, 0));
    model->SetRotation(identity);
    model->GetModel()->m_vScale = QVec3(kScale, kScale, kScale);
  }
  m_iAnim = ANIM_IDLE;
}

// The shadow was built on Luna's model and bone, so it goes before them. Clips and texture came
// from the resource groups and are not deleted here.
CLabCleanLuna::~CLabCleanLuna() {
  delete m_pShadow;
  delete m_pApparatus;
  delete m_pLuna;
}

void CLabCleanLuna::PlayAnim(int anim) {
  for (CAnimatedObj* model : {m_pLuna, m_pApparatus}) {
    if (!model)
      continue;
    CModelInstance* instance = model->GetModel();
    // The old clip is handled first: when old and new are the same, as in Reset while idle, the
    // fade-in is then the last call made on it.
    instance->SetFade(m_apAnims[m_iAnim], -5, -1);
    instance->SetPaused(m_apAnims[anim], false);
    instance->SetTime(m_apAnims[anim], 0);
    instance->SetPhase(m_apAnims[anim], 0);
    instance->SetFade(m_apAnims[anim], 5, 0);
  }
  // Changed only after the loop, since both models need the old index for their fade-out.
  m_iAnim = anim;
}

// Only Luna's track is asked, as the apparatus plays the same clip. Without her model the answer
// is yes, so a pump still ends and the tile still gets its FinishClean.
bool CLabCleanLuna::IsAnimDone(int anim) const {
  if (!m_pLuna)
    return true;
  CModelInstance* instance = m_pLuna->GetModel();
  const float elapsed = instance->GetElapsedTime(m_apAnims[anim]);
  return elapsed < 0 || elapsed > instance->GetDuration(m_apAnims[anim]);
}

void CLabCleanLuna::SetActive(bool active) {
  m_bActive = active;
  if (!active && m_iAnim != ANIM_IDLE)
    PlayAnim(ANIM_IDLE);
}

// Only marks the restart; the next Update runs Restart and reads the start tile then. Input is not
// switched on here, that is SetActive's job.
void CLabCleanLuna::Activate() {
  m_iState = STATE_RESTART;
  PlayAnim(ANIM_IDLE);
}

void CLabCleanLuna::Reset() { PlayAnim(ANIM_IDLE); }

void CLabCleanLuna::PlaceModels(const QVec3& position) {
  if (m_pLuna)
    m_pLuna->SetPosition(position);
  if (m_pApparatus)
    m_pApparatus->SetPosition(position);
}

void CLabCleanLuna::PlaceAt(unsigned column, unsigned row) {
  m_uColumn = column;
  m_uRow = row;
  float x = 0, y = 0;
  m_pLevel->GetTileCentre(column, row, &x, &y);
  PlaceModels(QVec3(x, y, 0));
  if (m_pShadow)
    m_pShadow->SetPlane(0, GetPosition().z + 1.5f);
}

QVec3 CLabCleanLuna::GetPosition() const { return m_pLuna ? m_pLuna->m_vPosition : QVec3(0, 0, 0); }

// The requested direction is set in both cases because UpdateTurn copies it into m_iFacing when
// the turn ends. The jump and the victory sound wait for that moment.
void CLabCleanLuna::Win() {
  m_iRequested = DIR_CAMERA;
  if (m_iFacing == DIR_CAMERA) {
    m_iState = STATE_JUMPING;
    PlayAnim(ANIM_JUMP);
    m_pSounds->PlayPair(CLabCleanSounds::PAIR_VICTORY);
  } else {
    m_iState = STATE_TURNING;
    m_iAfterTurn = STATE_JUMPING;
    m_fTargetAngle = 0;
  }
}

// Running out of time leaves clip and pulse as they are. A fall sets the apparatus level to 0, and
// Update then skips the pulse so that it stays there.
void CLabCleanLuna::Fail(bool timedOut) {
  m_iState = STATE_FAILED;
  m_bTimedOut = timedOut;
  if (!timedOut) {
    PlayAnim(ANIM_FALL);
    m_byApparatusLevel = 0;
  }
}

void CLabCleanLuna::Update(const CFrameTime& frame) {
  const float dt = frame.dt;
  // Now and then a small idle variation.
  if (m_iAnim >= ANIM_LOOK_AROUND && m_iAnim <= ANIM_SHIFT_BACKPACK && IsAnimDone(m_iAnim))
    PlayAnim(ANIM_IDLE);
  if (m_iAnim == ANIM_IDLE) {
    // The timer starts at -1, so the first idle frame already picks a variation and draws a new
    // wait of 2 to 4 s. It runs down only in frames that find her idle; other clips hold it.
    if (m_fIdleTimer < 0) {
      m_fIdleTimer = RandomFloat(2, 4);
      static const int kVariations[3] = {ANIM_LOOK_AROUND, ANIM_CHECK_DEVICE, ANIM_SHIFT_BACKPACK};
      PlayAnim(kVariations[RandomInt(0, 2)]);
    }
    m_fIdleTimer -= dt;
  }

  switch (m_iState) {
    case STATE_RESTART:
      Restart();
      break;
    case STATE_STANDING:
      HandleInput();
      break;
    case STATE_TURNING:
      UpdateTurn(dt);
      break;
    case STATE_WALKING:
      // Keys come first, so that a step ending in this frame is compared with the direction held
      // now.
      HandleInput();
      UpdateWalk(dt);
      break;
    case STATE_PUMPING:
      if (IsAnimDone(m_iAnim)) {
        PlayAnim(ANIM_IDLE);
        m_iState = STATE_STANDING;
        // The target is still the tile given to BeginClean, because input is not read while she
        // pumps.
        m_pLevel->FinishClean(m_uTargetColumn, m_uTargetRow);
      }
      break;
    case STATE_FAILED:
      UpdateFall();
      break;
    default:
      break;
  }

  if (m_pShadow)
    m_pShadow->Update();

  if (!(m_iState == STATE_FAILED && !m_bTimedOut)) {
    m_fPulseTime += dt;
    if (m_fPulseTime >= m_fPulsePeriod)
      m_fPulseTime -= m_fPulsePeriod;
    // A triangle wave over the 2 s period: 0 at the start, 64 after 0.5 s, 128 after 1 s, 64 again
    // after 1.5 s. The peak of 128 fits the byte.
    const float level = (1 - std::fabs(2 * (m_fPulseTime / m_fPulsePeriod - 0.5f))) * 128;
    m_byApparatusLevel = static_cast<uint8_t>(static_cast<int>(level));
  }
}

void CLabCleanLuna::Restart() {
  m_iState = STATE_STANDING;
  int column = 0, row = 0;
  m_pLevel->GetStartTile(&column, &row);
  PlaceAt(static_cast<unsigned>(column), static_cast<unsigned>(row));
  m_fProgress = 0;
  // Angle and facing have to agree: the angle is the facing times kQuarterTurn, which is 0 towards
  // the camera.
  m_fAngle = 0;
  m_iFacing = DIR_CAMERA;
  QMatrix identity;
  MatrixIdentity(&identity);
  for (CAnimatedObj* model : {m_pLuna, m_pApparatus})
    if (model)
      model->SetRotation(identity);
  m_byApparatusLevel = 64;
  m_bTimedOut = false;
  m_fPulseTime = 0;
}

int CLabCleanLuna::GetTargetTile(int h, int v, unsigned* column, unsigned* row) const {
  int direction = DIR_NONE;
  bool inside = false;
  if (h > 0) {
    direction = DIR_RIGHT;
    inside = m_uColumn + 1 < m_pLevel->GetWidth();
  } else if (v > 0) {
    direction = DIR_CAMERA;
    inside = m_uRow + 1 < m_pLevel->GetHeight();
  } else if (h < 0) {
    direction = DIR_LEFT;
    inside = m_uColumn > 0;
  } else if (v < 0) {
    direction = DIR_AWAY;
    inside = m_uRow > 0;
  }
  if (direction == DIR_NONE || !inside)
    return DIR_NONE;
  // Indexed by direction. Adding -1 to an unsigned column or row gives the neighbour below it,
  // since the checks above have ruled out 0. On DIR_NONE the outputs stay untouched.
  static const int dc[4] = {0, 1, 0, -1}, dr[4] = {1, 0, -1, 0};
  *column = m_uColumn + dc[direction];
  *row = m_uRow + dr[direction];
  return direction;
}

namespace {

// The direction keys held: v -1 up, +1 down; h +1 right, -1 left.
void ReadDirectionKeys(int* h, int* v) {
  *v = g_KeysLabClean.Up->IsDown() ? -1 : g_KeysLabClean.Down->IsDown() ? 1 : 0;
  *h = g_KeysLabClean.Right->IsDown() ? 1 : g_KeysLabClean.Left->IsDown() ? -1 : 0;
}

}  // namespace

void CLabCleanLuna::HandleInput() {
  if (!m_bActive)
    return;
  int h = 0, v = 0;
  if (m_iState == STATE_WALKING) {
    // While walking only the direction matters: she walks on while it stays hers.
    ReadDirectionKeys(&h, &v);
    unsigned column = 0, row = 0;
    // The neighbour itself is dropped: the target of the step under way must not change before she
    // arrives.
    m_iRequested = GetTargetTile(h, v, &column, &row);
    return;
  }
  if (m_iState != STATE_STANDING)
    return;
  // With "Clean" held, h and v stay 0 here, so a direction key leads to the pumping part below and
  // not to a step.
  const bool clean = g_KeysLabClean.Clean->IsDown();
  if (!clean)
    ReadDirectionKeys(&h, &v);
  if (h != 0 || v != 0) {
    unsigned column = 0, row = 0;
    const int direction = GetTargetTile(h, v, &column, &row);
    if (direction == DIR_NONE)
      return;
    if (!m_pLevel->IsWalkable(column, row))
      return;  // a blocked tile: no turn, no step
    m_uTargetColumn = column;
    m_uTargetRow = row;
    m_iRequested = direction;
    if (direction == m_iFacing) {
      m_iState = STATE_WALKING;
    } else {
      m_iState = STATE_TURNING;
      m_iAfterTurn = STATE_WALKING;
      // Directions count in quarter turns, so left (3) gives 4.71. The walk clip starts below even
      // while she is still turning.
      m_fTargetAngle = static_cast<float>(direction) * kQuarterTurn;
    }
    m_fProgress = 0;
    m_pLevel->OnStep(m_uColumn, m_uRow, column, row);
    PlayAnim(ANIM_WALK);
    return;
  }
  if (!clean)
    return;
  // Pumping: a direction held together with "Clean".
  ReadDirectionKeys(&h, &v);
  if (h == 0 && v == 0)
    return;
  unsigned column = 0, row = 0;
  const int direction = GetTargetTile(h, v, &column, &row);
  if (direction == DIR_NONE || !m_pLevel->IsWalkable(column, row))
    return;
  m_uTargetColumn = column;
  m_uTargetRow = row;
  m_iState = STATE_PUMPING;
  if (direction == m_iFacing) {
    StartPump(ANIM_PUMP_FRONT);
  } else if (direction == (m_iFacing + 2) % 4) {
    // The pump clips cover front, left and right only. For a tile behind her she turns first, and
    // UpdateTurn starts the front pump.
    m_iState = STATE_TURNING;
    m_iAfterTurn = STATE_PUMPING;
    m_iRequested = direction;
    m_fTargetAngle = static_cast<float>(direction) * kQuarterTurn;
  } else if (direction == (m_iFacing + 3) % 4) {
    StartPump(ANIM_PUMP_RIGHT);
  } else {
    StartPump(ANIM_PUMP_LEFT);
  }
}

// Opens the cleaning that Update closes with FinishClean once the clip has ended; the target tile
// must be set before.
void CLabCleanLuna::StartPump(int anim) {
  m_pLevel->BeginClean(m_uTargetColumn, m_uTargetRow);
  PlayAnim(anim);
  m_pSounds->PlayPair(CLabCleanSounds::PAIR_WASH);
}

void CLabCleanLuna::UpdateTurn(float dt) {
  // One step a frame toward the target angle (nothing more at a zero delta).
  if (m_fAngle != m_fTargetAngle) {
    // Lifting the target above the angle makes the difference positive: from left (4.71) to the
    // camera (0) she turns on to 6.28, one quarter instead of three back.
    if (m_fAngle > m_fTargetAngle)
      m_fTargetAngle += kFullTurn;
    // More than half a turn ahead means the other way round is shorter: from 0 to 4.71 the angle
    // becomes 6.28 and then falls by 1.57.
    if (m_fTargetAngle - m_fAngle > kFullTurn / 2)
      m_fAngle += kFullTurn;
    const float step = kTurnSpeed * dt;
    // Landing exactly on the target matters, because the test for the end of the turn compares the
    // two floats for equality.
    if (std::fabs(m_fTargetAngle - m_fAngle) <= step)
      m_fAngle = m_fTargetAngle;
    else
      m_fAngle += m_fTargetAngle > m_fAngle ? step : -step;
    // On arrival angle and target hold the same value and wrap alike, so they are still equal
    // afterwards.
    if (m_fAngle > kFullTurn)
      m_fAngle -= kFullTurn;
    if (m_fTargetAngle > kFullTurn)
      m_fTargetAngle -= kFullTurn;
  }
  if (m_fAngle != m_fTargetAngle)
    return;
  switch (m_iAfterTurn) {
    case STATE_WALKING:
      m_fProgress = 0;
      m_iState = STATE_WALKING;
      m_iFacing = m_iRequested;
      break;
    case STATE_PUMPING:
      m_iFacing = m_iRequested;
      m_iState = STATE_PUMPING;
      StartPump(ANIM_PUMP_FRONT);
      break;
    case STATE_JUMPING:
      m_iFacing = m_iRequested;
      m_iState = STATE_JUMPING;
      PlayAnim(ANIM_JUMP);
      m_pSounds->PlayPair(CLabCleanSounds::PAIR_VICTORY);
      break;
    default:
      break;
  }
}

void CLabCleanLuna::UpdateWalk(float dt) {
  // Progress is in tiles: at speed 2 a step takes half a second.
  m_fProgress += m_fSpeed * dt;
  if (m_fProgress > 1) {
    if (!m_pLevel->CheckStep(m_uColumn, m_uRow, m_uTargetColumn, m_uTargetRow))
      m_iRequested = m_iFacing + 1;  // a wet floor: she stops here
    m_uColumn = m_uTargetColumn;
    m_uRow = m_uTargetRow;
    bool walkOn = false;
    // Any other direction, or none, ends the walk on this tile; the next frame reads the keys
    // again as standing.
    if (m_iRequested == m_iFacing) {
      static const int dc[4] = {0, 1, 0, -1}, dr[4] = {1, 0, -1, 0};
      // Signed, so that a step over the near edge of the index range shows as -1 and does not
      // wrap.
      const int column = static_cast<int>(m_uColumn) + dc[m_iFacing];
      const int row = static_cast<int>(m_uRow) + dr[m_iFacing];
      // The key check measured from the tile she was leaving, so the tile after this one still has
      // to be tested for the board's edge and for blocking.
      if (column >= 0 && row >= 0 && column < static_cast<int>(m_pLevel->GetWidth()) &&
          row < static_cast<int>(m_pLevel->GetHeight()) &&
          m_pLevel->IsWalkable(static_cast<unsigned>(column), static_cast<unsigned>(row))) {
        m_uTargetColumn = static_cast<unsigned>(column);
        m_uTargetRow = static_cast<unsigned>(row);
        m_pLevel->OnStep(m_uColumn, m_uRow, m_uTargetColumn, m_uTargetRow);
        // The excess is carried into the next step to keep her pace even: 1.04 becomes 0.04.
        m_fProgress -= 1;
        walkOn = true;
      }
    }
    if (!walkOn) {
      m_iState = STATE_STANDING;
      PlayAnim(ANIM_IDLE);
      m_fProgress = 0;
    }
  }
  const float c = m_pLevel->GetCellSize(), t = m_fProgress;
  // Blends the two tile centres: halfway from column 2 to 3 with 42.3 cells she is 2.5 x 42.3 +
  // 21.15 = 126.9 right of the origin.
  const float x = m_pLevel->GetOriginX() +
                  c * (t * static_cast<float>(m_uTargetColumn) + (1 - t) * static_cast<float>(m_uColumn)) + c / 2;
  // Rows grow towards negative y, hence the minus signs.
  const float y = -m_pLevel->GetOriginY() -
                  (c * (t * static_cast<float>(m_uTargetRow) + (1 - t) * static_cast<float>(m_uRow)) + c / 2);
  PlaceModels(QVec3(x, y, 0));
}

// The sitting clip starts once: PlayAnim changes m_iAnim, so the test fails from then on.
void CLabCleanLuna::UpdateFall() {
  if (!m_bTimedOut && m_iAnim == ANIM_FALL && IsAnimDone(ANIM_FALL))
    PlayAnim(ANIM_BREATH_SITTING);
}

void CLabCleanLuna::Render(const QMatrix* viewProjection, CLightPair* lights) {
  QMatrix rotation;
  MatrixRotationZ(&rotation, m_fAngle);
  if (m_pLuna) {
    m_pLuna->SetRotation(rotation);
    m_pLuna->SetViewProjection(viewProjection, lights);
    // Luna is drawn at a constant 128, the value at which the apparatus pulse peaks.
    m_pLuna->Draw(false, false, 128);
  }
  if (m_pApparatus) {
    m_pApparatus->SetRotation(rotation);
    m_pApparatus->SetViewProjection(viewProjection, lights);
    m_pApparatus->Draw(false, true, m_byApparatusLevel);
  }
  if (m_pShadow) {
    m_pShadow->SetViewProj(viewProjection);
    m_pShadow->Render();
  }
}
