// Plasma balls: the saved table, the balls' states and looks, and the manager.
#include "world/plasmaball.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/EffectSupport.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/FullScreenRect.h"
#include "platform/win/PlatRand.h"
#include "scene/property.h"

namespace {

const char kPlasmaballFile[] = "plasmaball";
constexpr float kPlasmaUnitsPerMetre = 39.37f;

// Ball colour, spark lower and upper colour per kind 0..8.
const uint8_t kBallColors[9][3] = {{0, 60, 20},     {126, 128, 0},  {128, 75, 0},    {128, 30, 0},   {84, 0, 128},
                                   {0, 69, 128},    {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
// Paired with kSparkUpper channel by channel. A channel whose lower value is not below the upper
// one stays at the lower: kind 0 varies only in blue, from 42 to 89.
const uint8_t kSparkLower[9][3] = {{0, 128, 42},    {128, 117, 0},  {128, 99, 0},    {128, 108, 0},  {128, 0, 120},
                                   {60, 101, 128},  {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
const uint8_t kSparkUpper[9][3] = {{0, 128, 90},    {96, 128, 0},   {128, 120, 0},   {128, 126, 0},  {0, 54, 128},
                                   {0, 120, 128},   {128, 128, 128}, {128, 128, 128}, {128, 128, 128}};
// Used as half sizes, so the largest beam square is one metre across. The ring widths below are
// full widths and get halved in UpdateVisuals.
const float kBeamSizes[4] = {19.685f, 17.7165f, 15.748f, 13.7795f};
const float kBeamSpins[4] = {-2.7f, 2.7f, -2.7f, -2.7f};
const float kRingWidths[2] = {78.74f, 157.48f};
// The corners go around the quad, as DrawFan needs.
const float kCornerU[4] = {0, 1, 1, 0};
const float kCornerV[4] = {0, 0, 1, 1};

// r uniform in -1..1.
float RandSigned() { return static_cast<float>(Plat_Rand()) * 2.0f / 32767.0f - 1.0f; }

// MobID 9 looks like kind 0 but keeps its own number in GetMobID. The colour tables have nine
// rows, so each lookup must go through here.
int Kind(int mobId) { return mobId == 9 ? 0 : mobId; }

QVec3 CrossPlasmaball(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

// A zero vector comes back unchanged.
QVec3 Normalised(const QVec3& v) {
  QVec3 out = v;
  if (Vec3LengthSq(&v) > 0)
    Vec3Normalize(&out, &v);
  return out;
}

void Put(CPlasmaBall::SVertex& v, const QVec3& p) {
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  v.w = 1;
}

}  // namespace

// ---- states ----

void CPlasmaBallStates::Reset() {
  // Clear empties the counts but leaves the switch alone; only Reset turns the balls on as well.
  Clear();
  m_bEnabled = true;
}

void CPlasmaBallStates::Clear() {
  std::memset(m_aiUses, 0, sizeof(m_aiUses));
  std::memset(m_aiWaits, 0, sizeof(m_aiWaits));
}

// Lowers the waits of one sector by one and stops at 0, so a ball used for the third time needs
// three calls before it is free again.
void CPlasmaBallStates::CountDown(int sector) {
  if (sector < 0 || sector >= kSectors)
    return;
  for (int i = 0; i < kBallsPerSector; ++i)
    if (m_aiWaits[sector * kBallsPerSector + i] > 0)
      --m_aiWaits[sector * kBallsPerSector + i];
}

// The wait grows with the uses: 1 after the first, 2 after the second. While a wait is running
// further calls change nothing, so TakeActiveBall may ask repeatedly about the same vanishing ball
// and it still counts once.
void CPlasmaBallStates::Use(int sector, int ball) {
  if (sector < 0 || sector >= kSectors || ball < 0 || ball >= kBallsPerSector)
    return;
  const int i = sector * kBallsPerSector + ball;
  // The counts may come from a save: a wait below 0 is no wait, a use count below
  // 0 counts as none, and it stops growing at the largest int.
  if (m_aiWaits[i] > 0)
    return;
  m_aiUses[i] = std::max(m_aiUses[i], 0);
  if (m_aiUses[i] < INT32_MAX)
    m_aiUses[i] += 1;
  m_aiWaits[i] = m_aiUses[i];
}

int CPlasmaBallStates::GetUseCount(int sector, int ball) const {
  if (sector < 0 || sector >= kSectors || ball < 0 || ball >= kBallsPerSector)
    return 0;
  return m_aiUses[sector * kBallsPerSector + ball];
}

int CPlasmaBallStates::GetWaitCount(int sector, int ball) const {
  if (sector < 0 || sector >= kSectors || ball < 0 || ball >= kBallsPerSector)
    return 0;
  // A negative wait from a save reads as 0, which the manager's test for a free ball relies on.
  return std::max(m_aiWaits[sector * kBallsPerSector + ball], 0);
}

void CPlasmaBallStates::Write(uint8_t* bytes) const {
  // Bytes that no entry fills are written as zero instead of keeping what the slot held before.
  std::memset(bytes, 0, kBytes);
  for (int i = 0; i < kSectors * kBallsPerSector; ++i) {
    // Eight bytes a ball, uses first and wait second: ball 3 of sector 2, both counted from 0, is
    // entry 23 at bytes 184 and 188. Read has to use the same layout.
    WriteSaveInt(bytes + i * 8, m_aiUses[i]);
    WriteSaveInt(bytes + i * 8 + 4, m_aiWaits[i]);
  }
  bytes[kSwitchByte] = m_bEnabled ? 1 : 0;
}

// Takes the counts as they are; Use and GetWaitCount deal with negative ones.
void CPlasmaBallStates::Read(const uint8_t* bytes) {
  for (int i = 0; i < kSectors * kBallsPerSector; ++i) {
    m_aiUses[i] = ReadSaveInt(bytes + i * 8);
    m_aiWaits[i] = ReadSaveInt(bytes + i * 8 + 4);
  }
  m_bEnabled = bytes[kSwitchByte] != 0;
}

void CPlasmaBallStates::SaveToSlot(CSaveSlot& slot) const { Write(slot.Region(CSaveSlot::OFS_PLASMA_BALLS)); }

void CPlasmaBallStates::LoadFromSlot(const CSaveSlot& slot) { Read(slot.Region(CSaveSlot::OFS_PLASMA_BALLS)); }

void CPlasmaBallStates::RegisterDebugVars(CDebugVarManager& manager) {
  manager.AddBool("Show plasma balls", &m_bEnabled);
}

CPlasmaBallStates* GetPlasmaBallStates() {
  static CPlasmaBallStates states;
  return &states;
}

// ---- ball parts ----

void CPlasmaBall::CBeam::Update(float dt, const QVec3& centre, const QVec3& view) {
  m_fAngle += m_fSpin * dt;
  // Starts from the base size each time, so the growth does not build up from frame to frame.
  // While growing, the factor goes from 1 through 2 at half time towards 3, then the size drops
  // back to the base.
  m_fHalfSize = m_fSize;
  if (m_bGrowing) {
    m_fGrowTimer -= dt;
    if (m_fGrowTimer < 0)
      m_bGrowing = false;
    else
      m_fHalfSize = m_fSize * (1 + 2 * (1 - m_fGrowTimer / m_fGrowLength));
  }
  const QVec3 z(0, 0, 1);
  const QVec3 side = CrossPlasmaball(z, view);
  const QVec3 r = side * m_fHalfSize;
  const QVec3 u = CrossPlasmaball(side, view) * m_fHalfSize;
  const QVec3 corners[4] = {-r + u, r + u, r - u, -r - u};
  QMatrix turn;
  // Turns the corners about the view direction while they are still relative to the centre, so the
  // square spins facing the camera. Adding the centre first would swing it around the world's
  // origin.
  MatrixRotationAxis(&turn, &view, -m_fAngle);
  for (int i = 0; i < 4; ++i) {
    QVec3 p;
    Vec3TransformNormal(&p, &corners[i], &turn);
    Put(m_aVertices[i], p + centre);
  }
}

// Shapes one new spark: a strip from the centre out along its direction, half as wide as it is
// long, so a length of 40 gives 10 to either side. The corners are kept relative to the centre;
// Update adds the ball's position each frame, so the spark travels with the ball but keeps its
// shape and facing until the next zap.
void CPlasmaBall::CSpark::NewZap(const QVec3& view) {
  const QVec3 side = Normalised(CrossPlasmaball(m_vDirection, view));
  const float length = m_fLength + RandSigned() * m_fLengthSpread;
  const float half = length / 4;
  const QVec3 tip = m_vDirection * length;
  m_avCorners[0] = tip - side * half;
  m_avCorners[1] = tip + side * half;
  m_avCorners[2] = side * half;
  m_avCorners[3] = -(side * half);
  // Picks one of four columns of the texture: k = 2 uses u from 0.5 to 0.75.
  const int k = Plat_Rand() % 4;
  const float u0 = k / 4.0f, u1 = (k + 1) / 4.0f;
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    m_aVertices[i].u = us[i];
    m_aVertices[i].v = vs[i];
  }
  // The upper value itself is not reached: 42 and 90 give 42 + a draw % 48, at most 89. The
  // comparison also keeps the divisor of % above 0.
  for (int c = 0; c < 3; ++c)
    m_aColor[c] = m_aLower[c] < m_aUpper[c]
                      ? static_cast<uint8_t>(m_aLower[c] + Plat_Rand() % (m_aUpper[c] - m_aLower[c]))
                      : m_aLower[c];
}

// m_fShown counts down, so the branch above 0.03 fades the spark in and the one below 0.01 fades
// it out, with full 128 between. Long before the end the first formula can go below 0; Update
// clamps the result.
int CPlasmaBall::CSpark::GetAlpha() const {
  const float q = m_fShowTime / 4;
  float f = 1;
  if (m_fShown > 0.03f)
    f = 1 - (m_fShown - 0.03f) / q;
  else if (m_fShown < 0.01f)
    f = m_fShown / q;
  return static_cast<int>(f * 128);
}

// Two timers take turns. The pause runs first while m_fShown waits at a positive value; when the
// pause ends NewZap shapes the spark, and then m_fShown runs down. Both must start above 0, as the
// constructor sets them up, and m_fShown must be above 0 at each call or the fatal error is
// raised.
void CPlasmaBall::CSpark::Update(float dt, const QVec3& centre, const QVec3& view) {
  if (m_fPause > 0 && m_fShown > 0) {
    m_fPause -= dt;
    if (m_fPause <= 0)
      NewZap(view);
  } else if (m_fShown > 0) {
    m_fShown -= dt;
    if (m_fShown <= 0)
      while (m_fShown <= 0) {
        // A long frame can overshoot several show times. Each one is added back along with its
        // pause until m_fShown is positive again, which the next call depends on.
        m_fShown += m_fShowTime;
        m_fPause += m_fPauseTime + RandSigned() * 0.03f;
      }
  } else {
    OSTREL_FATAL_AT(kPlasmaballFile, 342, "Plasma ball beam update error");
  }
  const int alpha = GetAlpha();
  for (int i = 0; i < 4; ++i) {
    Put(m_aVertices[i], m_avCorners[i] + centre);
    m_aVertices[i].r = m_aColor[0];
    m_aVertices[i].g = m_aColor[1];
    m_aVertices[i].b = m_aColor[2];
    m_aVertices[i].a = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  }
}

// ---- ball ----

const uint8_t* CPlasmaBall::BallColor(int mobId) { return kBallColors[Kind(mobId)]; }

// Does no checks of its own: teleport must be a valid index into the group and mobId 0 to 9, as
// AddFromLevelObject ensures.
CPlasmaBall::CPlasmaBall(const CDummyGroup& group, int teleport, int mobId) : m_iMobID(mobId) {
  m_bActive = true;
  m_vCentre = group[static_cast<size_t>(teleport)]->position;
  m_Loop.CreateLoop(group, m_vCentre);
  // A loop of fewer than two dummies has no length: the ball stays on its dummy.
  m_fLoopSpeed = m_Loop.GetTotalLength() > 0 ? kPlasmaUnitsPerMetre / m_Loop.GetTotalLength() : 0;
  // The kind only selects colours here; the textures are the same for all balls.
  const int kind = Kind(mobId);
  CTexture* beams = FindEffectTextureOrNull("balts_burbuls");
  CTexture* rings = FindEffectTextureOrNull("balts_blyns");
  CTexture* sparks = FindEffectTextureOrNull("4_zhaibukai");
  for (int i = 0; i < kBeams; ++i) {
    CBeam& b = m_aBeams[i];
    b.m_pTexture = beams;
    b.m_fSize = kBeamSizes[i];
    b.m_fSpin = kBeamSpins[i];
    std::memcpy(b.m_aColor, kBallColors[kind], 3);
    for (int v = 0; v < 4; ++v) {
      b.m_aVertices[v].u = kCornerU[v];
      b.m_aVertices[v].v = kCornerV[v];
    }
  }
  for (int i = 0; i < kRings; ++i) {
    CRing& r = m_aRings[i];
    r.m_pTexture = rings;
    r.m_fWidth = kRingWidths[i];
    for (int v = 0; v < 4; ++v) {
      r.m_aVertices[v].u = kCornerU[v];
      r.m_aVertices[v].v = kCornerV[v];
      r.m_aVertices[v].r = kBallColors[kind][0];
      r.m_aVertices[v].g = kBallColors[kind][1];
      r.m_aVertices[v].b = kBallColors[kind][2];
      r.m_aVertices[v].a = 20;
    }
  }
  for (CSpark& s : m_aSparks) {
    s.m_pTexture = sparks;
    std::memcpy(s.m_aLower, kSparkLower[kind], 3);
    std::memcpy(s.m_aUpper, kSparkUpper[kind], 3);
    s.m_fShown = s.m_fShowTime;
    // The random part keeps the sparks from all firing together.
    s.m_fPause = s.m_fPauseTime + RandSigned() * 0.03f;
    const QVec3 d(RandSigned(), RandSigned(), RandSigned());
    // Three draws could in theory give no direction at all; straight up stands in then.
    s.m_vDirection = Vec3LengthSq(&d) > 0 ? Normalised(d) : QVec3(0, 0, 1);
  }
}

CPlasmaBall::~CPlasmaBall() = default;

// The loop gives the regular path and m_vOffset the detour from it. Chasing changes only the
// offset, so the ball can drift back to its path later.
QVec3 CPlasmaBall::GetPosition() const {
  QVec3 p = m_vCentre;
  if (m_Loop.GetTotalLength() > 0)
    m_Loop.GetPointByFraction(&p, m_fLoopPosition);
  return p + m_vOffset;
}

// Goes from roaming to approaching, absorbing and vanishing, then switches itself off. Each state
// moves the ball or its timer first, and the visuals are rebuilt afterwards from the new position.
// The returned code belongs to the state at the start of the call, even if the state has just
// changed.
int CPlasmaBall::Update(float dt, const QVec3& camera, const QVec3& luna) {
  int code = CODE_NONE;
  switch (m_eState) {
    case STATE_ROAM: {
      m_fLoopPosition += m_fLoopSpeed * dt;
      // Keeps the loop fraction in 0 to 1: 1.03 becomes 0.03.
      m_fLoopPosition -= std::floor(m_fLoopPosition);
      if (Vec3LengthSq(&m_vOffset) > 0.0001f)
        m_vOffset = m_vOffset - m_vOffset * dt;
      const QVec3 p = GetPosition();
      const QVec3 d = luna - p;
      if (Vec3LengthSq(&d) < kRadius * kRadius)
        m_eState = STATE_APPROACH;
      break;
    }
    case STATE_APPROACH: {
      const QVec3 p = GetPosition();
      const QVec3 toLuna = luna - p;
      const float d = Vec3Length(&toLuna);
      if (d > kRadius - 10) {
        m_eState = STATE_ROAM;
      } else if (d < 10) {
        m_fTimer = kAbsorbTime;
        // The beams grow over the same time as the absorption lasts.
        for (CBeam& b : m_aBeams) {
          b.m_bGrowing = true;
          b.m_fGrowTimer = b.m_fGrowLength = kAbsorbTime;
        }
        m_eState = STATE_ABSORB;
      } else {
        const int difficulty = CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_DIFFICULTY);
        const float speed = difficulty == 2 ? 7.0f : (difficulty == 1 ? 5.0f : 3.0f);
        // Dividing by d leaves only the direction of toLuna, and d is at least 10 in this branch.
        // The pull strengthens as the gap closes: at half the radius on difficulty 2 it is 0.5 * 7
        // = 3.5 metres per second.
        m_vOffset = m_vOffset + toLuna * ((1 - d / kRadius) * speed * kPlasmaUnitsPerMetre * dt / d);
      }
      code = CODE_APPROACH;
      break;
    }
    case STATE_ABSORB:
      m_fTimer -= dt;
      if (m_fTimer < 0) {
        m_fTimer = 0;
        m_eState = STATE_VANISH;
      }
      // Already reports CODE_DONE in the frame in which the timer reaches 0.
      code = m_fTimer > 0 ? CODE_ABSORB : CODE_DONE;
      break;
    case STATE_VANISH:
      // Here the timer counts up, from the 0 left by the absorption, and GetFlashAlpha uses that
      // to fade the flash out again.
      m_fTimer += dt;
      if (m_fTimer >= kAbsorbTime) {
        m_fTimer = 0;
        m_eState = STATE_ROAM;
        // The manager's Update skips the ball from now on.
        SetActive(false);
      }
      // Leaves before the visuals are rebuilt, since Render draws nothing in this state.
      return CODE_DONE;
  }
  UpdateVisuals(dt, GetPosition(), camera);
  return code;
}

void CPlasmaBall::UpdateVisuals(float dt, const QVec3& p, const QVec3& camera) {
  // Sparks and beams sit one metre above the ball's position, while the rings lie flat 5 units
  // above it. The distance to luna is measured from the position, not from this raised centre.
  const QVec3 centre = p + QVec3(0, 0, kPlasmaUnitsPerMetre);
  const QVec3 view = Normalised(centre - camera);
  for (CRing& r : m_aRings) {
    const float h = r.m_fWidth / 2;
    const QVec3 corners[4] = {{-h, h, 5}, {h, h, 5}, {h, -h, 5}, {-h, -h, 5}};
    for (int i = 0; i < 4; ++i)
      Put(r.m_aVertices[i], QVec3(p.x + corners[i].x, p.y + corners[i].y, p.z + corners[i].z));
  }
  for (CSpark& s : m_aSparks)
    s.Update(dt, centre, view);
  for (CBeam& b : m_aBeams)
    b.Update(dt, centre, view);
}

// A negative alpha means that each vertex keeps its own, which the sparks need because their alpha
// changes all the time; rings and beams pass a fixed one.
void CPlasmaBall::DrawFan(CTexture* texture, const SVertex* vertices, int alpha) {
  g_Triangle3D.Begin(texture, false);
  for (int i = 0; i < 4; ++i) {
    const float p[4] = {vertices[i].x, vertices[i].y, vertices[i].z, vertices[i].w};
    g_Triangle3D.AddVertex(vertices[i].u, vertices[i].v, p, vertices[i].r, vertices[i].g, vertices[i].b,
                           alpha < 0 ? vertices[i].a : alpha);
  }
  g_Triangle3D.DrawFan();
}

void CPlasmaBall::Render(const QMatrix& viewProjection) {
  if (!m_bActive || m_eState == STATE_VANISH)
    return;
  SetTransformMatrix(&viewProjection);
  // The glow adds to the scene and writes no depth.
  SetBlendAdditive();
  SetZFunc(5);
  SetZBufferState(true, false);
  for (const CRing& r : m_aRings)
    DrawFan(r.m_pTexture, r.m_aVertices, 20);
  for (const CSpark& s : m_aSparks)
    if (s.IsShown())
      DrawFan(s.m_pTexture, s.m_aVertices, -1);
  for (CBeam& b : m_aBeams) {
    for (SVertex& v : b.m_aVertices) {
      v.r = b.m_aColor[0];
      v.g = b.m_aColor[1];
      v.b = b.m_aColor[2];
    }
    DrawFan(b.m_pTexture, b.m_aVertices, 32);
  }
  // Puts normal alpha blending back, so that what is drawn next does not inherit the additive
  // mode.
  SetBlendAlpha();
}

int CPlasmaBall::GetFlashAlpha() const {
  if (m_eState != STATE_ABSORB && m_eState != STATE_VANISH)
    return 0;
  // The same formula serves both directions. While absorbing the timer falls to 0 and the alpha
  // rises to 128; while vanishing the timer climbs and the alpha sinks back. With half the time on
  // the timer it is 64 either way.
  return static_cast<int>((1 - m_fTimer / kAbsorbTime) * 128);
}

void CPlasmaBall::RenderFlash() {
  if (!m_bActive || (m_eState != STATE_ABSORB && m_eState != STATE_VANISH))
    return;
  const int alpha = GetFlashAlpha();
  SetBlendAlpha();
  // Without depth testing the flash covers the whole picture, whatever was drawn before.
  SetZBufferState(false, false);
  g_Sprite2D.BeginColored();
  AddFullScreenRect(g_Sprite2D, 1.0f, 128, 128, 128, alpha);
  g_Sprite2D.Draw();
}

// ---- manager ----

CPlasmaBallManager::CPlasmaBallManager(int sector) : m_iSector(sector) {
  m_Balls.reserve(CPlasmaBallStates::kBallsPerSector);
}

CPlasmaBallManager::~CPlasmaBallManager() = default;

// True means that the group was a teleport, even if its ball was ignored; false means it has none.
// Only the first teleport dummy of a group counts.
bool CPlasmaBallManager::AddFromLevelObject(CDummyGroup* group) {
  if (!group)
    return false;
  int teleport = -1;
  for (size_t i = 0; i < group->size() && teleport < 0; ++i)
    if (strcasecmp((*group)[i]->properties->GetString("loader", ""), "teleport") == 0)
      teleport = static_cast<int>(i);
  if (teleport < 0)
    return false;
  // The place in m_Balls is also the ball's entry in the saved table, so the level's groups must
  // be added in the same order each time. Ignored balls take no place.
  const int index = GetBallCount();
  // The saved table holds ten balls a sector: more would overwrite the next sector's.
  if (index >= CPlasmaBallStates::kBallsPerSector) {
    GetDebugConsole()->Printf("Plasma ball %d of sector %d ignored: ten a sector", index + 1, m_iSector + 1);
    return true;
  }
  const int mobId = static_cast<int>((*group)[static_cast<size_t>(teleport)]->properties->GetFloat("MobID", 0));
  // The colour tables hold kinds 0..8 (9 stands for kind 0).
  if (mobId < 0 || mobId > 9) {
    GetDebugConsole()->Printf("Plasma ball with MobID %d ignored", mobId);
    return true;
  }
  auto ball = std::make_unique<CPlasmaBall>(*group, teleport, mobId);
  // A ball that still has to wait is stored as well, just switched off; leaving it out would shift
  // the entries of the balls after it.
  ball->SetActive(GetPlasmaBallStates()->GetWaitCount(m_iSector, index) == 0);
  m_Balls.push_back(std::move(ball));
  return true;
}

int CPlasmaBallManager::Update(float dt, const QVec3& camera, const QVec3& luna) {
  // The switch is read on each call, so turning the balls off takes effect at the next Update and
  // also stops both render methods.
  SetActive(GetPlasmaBallStates()->IsEnabled());
  if (!m_bActive)
    return 0;
  int code = 0;
  for (auto& ball : m_Balls)
    if (ball->IsActive()) {
      const int c = ball->Update(dt, camera, luna);
      // With several balls busy, the highest code is the one reported.
      if (c > code)
        code = c;
    }
  return code;
}

int CPlasmaBallManager::TakeActiveBall(bool count) {
  for (size_t i = 0; i < m_Balls.size(); ++i) {
    CPlasmaBall* ball = m_Balls[i].get();
    // The second case catches a timer that lands exactly on 0: CPlasmaBall::Update reports
    // CODE_DONE then, but moves on to STATE_VANISH only once the timer falls below 0.
    const bool ready = ball->GetState() == CPlasmaBall::STATE_VANISH ||
                       (ball->GetState() == CPlasmaBall::STATE_ABSORB && ball->GetTimer() <= 0);
    if (!ready)
      continue;
    // The ball's state is not changed here, so a call without count just asks for the MobID.
    if (count)
      GetPlasmaBallStates()->Use(m_iSector, static_cast<int>(i));
    return ball->GetMobID();
  }
  return -1;
}

void CPlasmaBallManager::Render(const QMatrix& viewProjection) {
  if (!m_bActive)
    return;
  for (auto& ball : m_Balls)
    ball->Render(viewProjection);
}

void CPlasmaBallManager::RenderFlash() {
  if (!m_bActive)
    return;
  for (auto& ball : m_Balls)
    ball->RenderFlash();
}
