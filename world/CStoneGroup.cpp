// The river's stone groups: level dummies, traps and arrows, the key-driven jumps.
#include "world/CStoneGroup.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CWaterSputter.h"
#include "effects/EffectSupport.h"
#include "game/CFrameTime.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/property.h"
#include "scene/staticobj.h"
#include "world/CRiverGirlCommands.h"
#include "world/modelobj.h"

namespace {

const char kStoneGroupFile[] = "stonegroup";
// Level positions are in inches, while the girl's Move takes metres.
constexpr float kUnitsPerMetre = 39.37f;

float Distance(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return Vec3Length(&d);
}

// The range includes both ends: a draw of 32767 gives exactly 1, and DrawTraps compares with this
// in mind.
float RandFraction() { return static_cast<float>(Plat_Rand()) / 32767.0f; }

// Texture coordinates of the four arrow corners per direction.
const float kArrowU[4][4] = {{1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}, {0, 1, 1, 0}};
// The first index is the stone's m_iArrow, the second the corner in DrawArrow's order, two upper
// and then two lower. With kArrowU, entry 2 shows the texture upright from (0,0) to (1,1), and
// entry 3 is the same with V reversed.
const float kArrowV[4][4] = {{1, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 1, 0, 0}};

}  // namespace

// ---- stone ----

CStoneGroup::CStone::CStone(const QVec3& base, int row) : m_vBase(base), m_vPosition(base), m_iRow(row) {
  const char* model = Plat_Rand() % 2 ? "river_stone2" : "river_stone1";
  CObj* object = CreateModelObj(model, model, true);
  // An object of any other type is deleted here, since the stone keeps nothing but a CStaticObj.
  m_pModel = dynamic_cast<CStaticObj*>(object);
  if (!m_pModel) {
    delete object;
    OSTREL_FATAL_AT(kStoneGroupFile, 245, "Failed to create river stone");
  }
  QMatrix identity;
  MatrixIdentity(&identity);
  m_pModel->SetTransform(m_vPosition, QVec3(1, 1, 1), identity);
  auto* properties = new CPropertySet;
  properties->Add("render", "true");
  m_pModel->SetPropertySet(properties);
  m_SinkFader.HideNow();
}

// The model is freed here even after PrepareStones has given it to the river, so the river must
// not free it or use it afterwards.
CStoneGroup::CStone::~CStone() { delete m_pModel; }

// The arrow's delay runs down first and its fade after that; on the frame the delay ends, the fade
// already takes the whole dt.
void CStoneGroup::CStone::Update(float dt) {
  bool fading = m_bArrowDelayDone;
  if (!fading) {
    m_fArrowDelay -= dt;
    fading = m_bArrowDelayDone = m_fArrowDelay <= 0;
  }
  if (fading) {
    m_fArrowRemaining -= dt;
    if (m_fArrowRemaining < 0)
      m_fArrowRemaining = 0;
  }
  m_SinkFader.Update(dt);
  // Computed from the base each time, so sinking and rising leave no drift. A sink fader at 0.5
  // puts the stone half of kSinkDepth down.
  m_vPosition = QVec3(m_vBase.x, m_vBase.y, m_vBase.z - kSinkDepth * m_SinkFader.GetValue());
  if (m_pModel) {
    QMatrix identity;
    MatrixIdentity(&identity);
    m_pModel->SetTransform(m_vPosition, QVec3(1, 1, 1), identity);
  }
}

// Direction 1 means shown or showing, -1 hidden or hiding. A repeated call on a shown arrow leaves
// its fade alone. During the delay the full fade time remains, which keeps the alpha at 0.
void CStoneGroup::CStone::ShowArrow(float delay) {
  if (m_iArrowDirection != -1)
    return;
  // A hide still running turns around from the alpha it reached.
  m_iArrowDirection = 1;
  m_fArrowRemaining = kArrowFadeTime;
  m_fArrowDelay = delay;
  m_bArrowDelayDone = false;
}

// Mirrors the remaining time so that the alpha does not jump: a show with a quarter of its time
// left has alpha 96, and becomes a hide with three quarters left, also 96.
void CStoneGroup::CStone::HideArrow() {
  if (m_iArrowDirection != 1)
    return;
  m_iArrowDirection = -1;
  // From the alpha reached: a finished show hides over the whole fade time, one
  // still waiting for its delay is already invisible.
  m_fArrowRemaining = kArrowFadeTime - m_fArrowRemaining;
  m_bArrowDelayDone = true;
}

// The remaining time falls in both directions, so a show uses its complement. With a quarter of
// the fade time left, a show gives 96 and a hide 32.
int CStoneGroup::CStone::GetArrowAlpha() const {
  const float f = m_fArrowRemaining / kArrowFadeTime;
  return static_cast<int>((m_iArrowDirection < 0 ? f : 1 - f) * 128);
}

void CStoneGroup::CStone::DrawArrow(CTexture* texture, const QVec3& d) const {
  const int alpha = GetArrowAlpha();
  if (alpha <= 0)
    return;
  // Taken from the base and not the current position, so the arrow stays in place while its stone
  // sinks. The 10 units make up for those AddLevelObject takes off the level point.
  const QVec3 a(m_vBase.x, m_vBase.y, m_vBase.z + 10);
  // The view direction turned by 90 degrees in the ground plane, so the upright quad faces the
  // viewer. For a level unit direction it is 15 units wide and 15 high; a tilted view makes it
  // narrower.
  const QVec3 h(-d.y * 7.5f, d.x * 7.5f, 0);
  const QVec3 up(0, 0, 15);
  const QVec3 corners[4] = {a - h + up, a + h + up, a + h, a - h};
  g_Triangle3D.Begin(texture, false);
  for (int i = 0; i < 4; ++i) {
    const float p[4] = {corners[i].x, corners[i].y, corners[i].z, 1};
    g_Triangle3D.AddVertex(kArrowU[m_iArrow][i], kArrowV[m_iArrow][i], p, 128, 128, 128, alpha);
  }
  g_Triangle3D.DrawFan();
}

// ---- group ----

CStoneGroup::CStoneGroup(const char* name, int rowCount)
    : m_Rows(static_cast<size_t>(rowCount > 0 ? rowCount : 0), std::array<CStone*, 2>{nullptr, nullptr}),
      m_iRowCount(rowCount > 0 ? rowCount : 0),
      m_pState(&CStoneGroup::StateIdle) {
  // A negative row count has become 0 above, and a null name becomes an empty one. Names longer
  // than the buffer are cut, which matters because AddLevelObject and the "group2" tests compare
  // the stored name.
  std::snprintf(m_szName, sizeof(m_szName), "%s", name ? name : "");
  for (int i = 0; i < 2; ++i)
    m_avEnd[i] = m_avSpawn[i] = m_avCancel[i] = QVec3(0, 0, 0);
  m_pSound = FindResource<CStereoRes>(CResManager::GROUP_STEREO, "kamni");
  m_pArrowTexture = FindEffectTextureOrNull("stone_arrow");
}

// The group owns its stones, and each stone takes its model with it.
CStoneGroup::~CStoneGroup() {
  for (auto& row : m_Rows)
    for (CStone* stone : row)
      delete stone;
}

int CStoneGroup::GetStoneCount() const {
  int count = 0;
  for (const auto& row : m_Rows)
    count += (row[0] ? 1 : 0) + (row[1] ? 1 : 0);
  return count;
}

// The state is held as a pointer to the handler run by Update, so it is translated back here;
// whatever is not matched counts as idle.
CStoneGroup::EState CStoneGroup::GetState() const {
  if (m_pState == &CStoneGroup::StateAtBank)
    return STATE_AT_BANK;
  if (m_pState == &CStoneGroup::StateShowTraps)
    return STATE_SHOW_TRAPS;
  if (m_pState == &CStoneGroup::StateHideTraps)
    return STATE_HIDE_TRAPS;
  if (m_pState == &CStoneGroup::StateArming)
    return STATE_ARMING;
  if (m_pState == &CStoneGroup::StatePlaying)
    return STATE_PLAYING;
  if (m_pState == &CStoneGroup::StateWaitSink)
    return STATE_WAIT_SINK;
  return STATE_IDLE;
}

// Takes in one level dummy and ignores those of other groups, with case significant. The end,
// spawn and cancel markers are tried in that order, and a dummy with none of them must be a stone
// with a valid row and column.
void CStoneGroup::AddLevelObject(const QVec3& position, const CPropertySet* p) {
  if (!p || std::strcmp(p->GetString("StoneGroupID", "nogroup"), m_szName) != 0)
    return;
  // Which end a point belongs to: 0, 1, or -1 for anything else.
  auto endOf = [](const char* value) {
    return std::strcmp(value, "end0") == 0 ? 0 : (std::strcmp(value, "end1") == 0 ? 1 : -1);
  };
  if (p->Find("GroupEnd")) {
    const int end = endOf(p->GetString("GroupEnd", ""));
    if (end < 0)
      OSTREL_FATAL_AT(kStoneGroupFile, 397, "Invalid stone group end pos end id");
    m_avEnd[end] = position;
    return;
  }
  if (p->Find("GroupSpawn")) {
    const int end = endOf(p->GetString("GroupSpawn", ""));
    if (end < 0)
      OSTREL_FATAL_AT(kStoneGroupFile, 407, "Invalid stone group spawn pos end id");
    m_avSpawn[end] = position;
    return;
  }
  if (p->Find("GroupCancel")) {
    const int end = endOf(p->GetString("GroupCancel", ""));
    if (end < 0)
      OSTREL_FATAL_AT(kStoneGroupFile, 417, "Invalid stone group cancel pos end id");
    m_avCancel[end] = position;
    return;
  }
  // Rows and columns count from 1 in the level, so a missing property reads as 0 and is rejected.
  const int row = static_cast<int>(p->GetFloat("StoneRow", 0));
  const int column = static_cast<int>(p->GetFloat("StoneColumn", 0));
  // A row outside the group would be written past its rows.
  if (row < 1 || row > m_iRowCount || column == 0)
    OSTREL_FATAL_AT(kStoneGroupFile, 380, "Invalid stone row or column value");
  auto* stone = new CStone(QVec3(position.x, position.y, position.z - 10), row - 1);
  // Column 1 goes to the first cell and any other nonzero column to the second.
  CStone*& place = m_Rows[static_cast<size_t>(row - 1)][column == 1 ? 0 : 1];
  if (place) {
    delete stone;
    OSTREL_FATAL_AT(kStoneGroupFile, 384, "Two stones with same properties");
  }
  place = stone;
}

// Has to run after the stones and both end points have been added, because the spray is created
// for the stone count and placed midway between the ends.
void CStoneGroup::PrepareStones(CMiniGame* river) {
  const int count = GetStoneCount();
  for (auto& row : m_Rows)
    for (CStone* stone : row)
      if (stone && river)
        river->AddObject(stone->m_pModel);
  if (river)
    river->CommitObjects();
  const QVec3 centre = (m_avEnd[0] + m_avEnd[1]) * 0.5f;
  m_pSputter = std::make_unique<CWaterSputter>(centre.x, centre.y, centre.z, "bruzgi", count);
  m_pSputter->SetSpriteSheet(4, 1);
  m_pSputter->SetFadeDistances(10000, 8000);
  // The horizontal direction from end 1 to end 0; n is perpendicular to it and 12 units long, and
  // "group2" has its spray on the opposite side.
  QVec3 d(m_avEnd[0].x - m_avEnd[1].x, m_avEnd[0].y - m_avEnd[1].y, 0);
  Vec3Normalize(&d, &d);
  QVec3 n(-d.y * 12, d.x * 12, 0);
  if (std::strcmp(m_szName, "group2") == 0)
    n = -n;
  for (auto& row : m_Rows)
    for (CStone* stone : row) {
      if (!stone)
        continue;
      // With d along x, the jet sits at (2, -12, 4) from the stone's base, or at (2, 12, 4) for
      // "group2".
      const QVec3 at = stone->m_vBase + QVec3(0, 0, 4) - n + d * 2;
      // The last argument falls between 25 and 35, so the jets differ from one another. The
      // returned index is kept for fading this stone's jet along with the stone.
      stone->m_iJet = m_pSputter->AddJet(at.x, at.y, at.z, 23.5f, 25 + 10 * RandFraction());
    }
  m_pSputter->ComputeRadius();
}

// Gives the stones random arrows. Two stones of one row must differ, or a key could not tell them
// apart, so the second is drawn again until it does.
void CStoneGroup::DrawArrows() {
  for (auto& row : m_Rows) {
    CStone* first = row[0];
    if (first)
      first->m_iArrow = Plat_Rand() % 4;
    if (CStone* second = row[1]) {
      do
        second->m_iArrow = Plat_Rand() % 4;
      while (first && second->m_iArrow == first->m_iArrow);
    }
  }
}

// Picks the trap stones at random, at most one per row and only in rows with two stones, so every
// such row keeps a solid one. The starting row has no trap. It depends on m_bForward, so Start
// sets the direction first.
void CStoneGroup::DrawTraps() {
  const int quota = std::strcmp(m_szName, "group2") == 0 ? 3 : 2;
  const int start = GetStartingRow();
  int eligible = 0;
  for (int r = 0; r < m_iRowCount; ++r) {
    for (CStone* stone : m_Rows[static_cast<size_t>(r)])
      if (stone)
        stone->m_bSolid = true;
    if (r != start && m_Rows[static_cast<size_t>(r)][0] && m_Rows[static_cast<size_t>(r)][1])
      ++eligible;
  }
  // b and c are how many traps the first and second column may still take. Each begins one below
  // the quota, so a full set of traps cannot lie in a single column.
  int left = quota, b = quota - 1, c = quota - 1;
  // Each eligible row is taken with the chance left / eligible. Two traps in five rows start at
  // 0.4; if the first row is passed over, the next has 2 / 4. Once as many traps as rows remain,
  // the chance is 1, so the quota is met whenever there are enough rows.
  for (int r = 0; r < m_iRowCount && eligible > 0; ++r) {
    auto& row = m_Rows[static_cast<size_t>(r)];
    if (r == start || !row[0] || !row[1])
      continue;
    // Only while traps remain: a used-up quota must not draw a further trap.
    if (left > 0 && RandFraction() <= static_cast<float>(left) / static_cast<float>(eligible)) {
      // A column that is used up forces the other one; otherwise the choice is weighted by what
      // each has left. With quota 2 the first trap is an even choice and the second goes to the
      // other column.
      const bool firstColumn = c <= 0 || (b > 0 && RandFraction() < static_cast<float>(b) / static_cast<float>(b + c));
      if (firstColumn) {
        row[0]->m_bSolid = false;
        --b;
      } else {
        row[1]->m_bSolid = false;
        --c;
      }
      --left;
    }
    --eligible;
  }
}

// Begins a crossing from the end nearer to the girl, with a tie going to end 0. The direction must
// be known before the traps are drawn and the first row is set. Without a girl the position is
// taken as the origin.
void CStoneGroup::Start(CRiverGirlCommands* girl, bool walk) {
  const QVec3 at = girl ? girl->GetPosition() : QVec3(0, 0, 0);
  m_bForward = Distance(m_avEnd[0], at) <= Distance(m_avEnd[1], at);
  DrawArrows();
  DrawTraps();
  m_bActive = true;
  m_iCurrentRow = GetStartingRow();
  m_fReactionTimer = kReactionTime;
  // The stone used last in the previous attempt returns to full height at once, without a fade.
  if (m_pCurrentStone)
    m_pCurrentStone->m_SinkFader.HideNow();
  m_pCurrentStone = nullptr;
  if (walk && girl) {
    const QVec3 entry = GetEntryEnd();
    girl->TurnToward(entry - at);
    // 78.74 units become a walk of 2 metres. StateAtBank waits until she is idle again.
    girl->Move(Distance(entry, at) / kUnitsPerMetre);
  }
  m_pState = &CStoneGroup::StateAtBank;
}

// Sunken stones stay down; RiseTraps brings them back. The arrows fade, so Update must still be
// called for them to vanish.
void CStoneGroup::Stop() {
  m_bActive = false;
  m_pState = &CStoneGroup::StateIdle;
  HideAllArrows();
}

// Stones advance before the state handler runs, so a sink or arrow it orders first moves on the
// next call. The handler's result reports an event to the caller.
int CStoneGroup::Update(const CFrameTime& time, CRiverGirlCommands* girl) {
  for (auto& row : m_Rows)
    for (CStone* stone : row)
      if (stone)
        stone->Update(time.dt);
  return (this->*m_pState)(time.dt, girl);
}

// Raises each trap and brings its spray back. A group that is not active does so silently.
void CStoneGroup::RiseTraps() {
  for (auto& row : m_Rows)
    for (CStone* stone : row)
      if (stone && !stone->m_bSolid) {
        stone->Rise();
        if (m_pSputter)
          m_pSputter->FadeInJet(stone->m_iJet);
      }
  if (m_bActive)
    PlaySound();
}

void CStoneGroup::Render(const QMatrix& viewProjection, const QVec3& eye, const QVec3& viewDirection, float dt) {
  if (m_pArrowTexture) {
    SetTransformMatrix(&viewProjection);
    SetBlendAlpha();
    SetZFunc(5);  // greater-or-equal
    // Arrows are tested against the depth buffer but do not write to it, so their transparent
    // parts hide nothing drawn later.
    SetZBufferState(true, false);
    for (auto& row : m_Rows)
      for (CStone* stone : row)
        if (stone)
          stone->DrawArrow(m_pArrowTexture, viewDirection);
  }
  if (m_pSputter) {
    // The spray advances here and not in Update, so it stands still while the group is not
    // rendered. Its second argument is a point one view direction ahead of the eye.
    m_pSputter->Update(eye, eye + viewDirection, viewProjection, dt);
    m_pSputter->Draw();
  }
}

float CStoneGroup::GetMinEndDistance(const QVec3& point) const {
  const float a = Distance(point, m_avEnd[0]), b = Distance(point, m_avEnd[1]);
  return a < b ? a : b;
}

// The reference is to a member and lives as long as the group. Equal distances give the second
// point.
const QVec3& CStoneGroup::GetNearerCancelPoint(const QVec3& point) const {
  return Distance(point, m_avCancel[0]) < Distance(point, m_avCancel[1]) ? m_avCancel[0] : m_avCancel[1];
}

// ---- states ----

int CStoneGroup::StateIdle(float, CRiverGirlCommands*) { return RESULT_NONE; }

int CStoneGroup::StateAtBank(float, CRiverGirlCommands* girl) {
  if (girl && !girl->IsIdle())
    return RESULT_NONE;
  const QVec3 travel = m_bForward ? m_avEnd[1] - m_avEnd[0] : m_avEnd[0] - m_avEnd[1];
  if (girl)
    girl->TurnToward(travel);
  m_fTimer = 2.2f;
  m_pState = &CStoneGroup::StateShowTraps;
  return RESULT_TURNED;
}

// Sinks the traps to reveal them to the player. They stay down for 3 seconds, timed by the next
// state.
int CStoneGroup::StateShowTraps(float dt, CRiverGirlCommands*) {
  m_fTimer -= dt;
  if (m_fTimer > 0)
    return RESULT_NONE;
  if (m_bActive)
    PlaySound();
  for (auto& row : m_Rows)
    for (CStone* stone : row)
      if (stone && !stone->m_bSolid) {
        stone->Sink();
        if (m_pSputter)
          m_pSputter->FadeOutJet(stone->m_iJet);
      }
  m_fTimer = 3;
  m_pState = &CStoneGroup::StateHideTraps;
  return RESULT_NONE;
}

// Raises the traps again, so they look like the solid stones from here on, and leaves 1.5 seconds
// before the arrows come up.
int CStoneGroup::StateHideTraps(float dt, CRiverGirlCommands*) {
  m_fTimer -= dt;
  if (m_fTimer > 0)
    return RESULT_NONE;
  RiseTraps();
  m_fTimer = 1.5f;
  m_pState = &CStoneGroup::StateArming;
  return RESULT_NONE;
}

int CStoneGroup::StateArming(float dt, CRiverGirlCommands*) {
  m_fTimer -= dt;
  if (m_fTimer > 0)
    return RESULT_NONE;
  // The first row's arrows come up without delay, as there is no jump to wait for.
  ShowRow(GetStartingRow(), 0);
  m_pState = &CStoneGroup::StatePlaying;
  return RESULT_ARROWS_SHOWN;
}

// Runs the jumps. While the girl is moving nothing is read or timed, so keys and the reaction
// timer count only after she has landed.
int CStoneGroup::StatePlaying(float dt, CRiverGirlCommands* girl) {
  if (girl && !girl->IsIdle())
    return RESULT_NONE;
  int pressed = -1;
  // Left is tested on behalf of all four keys, so they must be set together. If several are
  // pressed at once, the first in the order left, right, up, down counts.
  if (g_KeysRiver.Left && m_bKeysOn) {
    if (g_KeysRiver.Left->IsPressed())
      pressed = ARROW_LEFT;
    else if (g_KeysRiver.Right->IsPressed())
      pressed = ARROW_RIGHT;
    else if (g_KeysRiver.Up->IsPressed())
      pressed = ARROW_UP;
    else if (g_KeysRiver.Down->IsPressed())
      pressed = ARROW_DOWN;
  }
  // Null until the first jump. A landing on a trap ends the attempt before any key is considered.
  if (m_pCurrentStone) {
    if (!m_pCurrentStone->m_bSolid)
      return SinkCurrent();
    // The trap beside her goes down.
    for (CStone* stone : m_Rows[static_cast<size_t>(m_pCurrentStone->m_iRow)])
      if (stone && !stone->m_bSolid) {
        // Read before SinkStone acts on the stone, so the sound goes with the start of the sinking
        // and not with each frame she stands there.
        const int state = stone->m_SinkFader.GetState();
        if (state == CFader::STATE_HIDDEN || state == CFader::STATE_FADING_OUT)
          PlaySound();
        SinkStone(stone);
      }
  }
  // After the last jump onto a solid stone the group stays in play with no row
  // ahead until the river stops it: a key then has nothing to jump onto.
  if (pressed >= 0 && (m_iCurrentRow < 0 || m_iCurrentRow >= m_iRowCount))
    return RESULT_NONE;
  if (pressed >= 0) {
    // A key that matches neither arrow is ignored without penalty.
    for (CStone* stone : m_Rows[static_cast<size_t>(m_iCurrentRow)])
      if (stone && stone->m_iArrow == pressed)
        return Jump(stone, girl);
    return RESULT_NONE;
  }
  // She may wait as long as she likes on the bank and on a stone of the starting row; after that
  // each jump must come within kReactionTime of the last, counted while she is idle.
  if (m_pCurrentStone && m_pCurrentStone->m_iRow != GetStartingRow()) {
    m_fReactionTimer -= dt;
    if (m_fReactionTimer <= 0) {
      m_pState = &CStoneGroup::StateIdle;
      HideAllArrows();
      return RESULT_TOO_SLOW;
    }
  }
  return RESULT_NONE;
}

// Reached by a jump onto a trap in the last row: the fall is held back until she has landed.
int CStoneGroup::StateWaitSink(float, CRiverGirlCommands* girl) {
  if ((girl && !girl->IsIdle()) || !m_pCurrentStone || m_pCurrentStone->m_bSolid)
    return RESULT_NONE;
  return SinkCurrent();
}

// ---- helpers ----

int CStoneGroup::Jump(CStone* stone, CRiverGirlCommands* girl) {
  if (girl) {
    // Aims 8 units above the stone's current position, and the balancing is ordered right after
    // the jump.
    girl->JumpTo(stone->m_vPosition + QVec3(0, 0, 8));
    girl->Balance();
  }
  m_fReactionTimer = kReactionTime;
  // Must come before m_iCurrentRow changes, since it hides the arrows of the row being jumped
  // onto.
  HideRow(m_iCurrentRow);
  m_pCurrentStone = stone;
  // This is the row to jump onto next, not the one she is on. With four rows, a forward crossing
  // goes from 0 to 4 and a backward one from 3 to -1, and either final value means the far side.
  m_iCurrentRow += m_bForward ? 1 : -1;
  if (m_iCurrentRow < 0 || m_iCurrentRow >= m_iRowCount) {
    // Completion is reported when the last jump begins, not when she lands. A trap in that row
    // goes to StateWaitSink instead.
    if (stone->m_bSolid)
      return RESULT_COMPLETED;
    m_pState = &CStoneGroup::StateWaitSink;
    return RESULT_NONE;
  }
  // The delay keeps the next arrows invisible for the first 0.9 seconds of the jump.
  ShowRow(m_iCurrentRow, 0.9f);
  return RESULT_NONE;
}

// Ends the attempt on a trap. Both callers have made sure that m_pCurrentStone is set, and with
// the state back at idle the result is reported once.
int CStoneGroup::SinkCurrent() {
  m_pState = &CStoneGroup::StateIdle;
  HideAllArrows();
  SinkStone(m_pCurrentStone);
  PlaySound();
  return RESULT_TRAP;
}

// The spray fades together with the stone, so no water splashes around an empty place.
void CStoneGroup::SinkStone(CStone* stone) {
  stone->Sink();
  if (m_pSputter)
    m_pSputter->FadeOutJet(stone->m_iJet);
}

// The row is used as an index without a test, so callers must pass one inside the group. The
// second cell may be empty.
void CStoneGroup::ShowRow(int row, float delay) {
  for (CStone* stone : m_Rows[static_cast<size_t>(row)])
    if (stone)
      stone->ShowArrow(delay);
}

void CStoneGroup::HideRow(int row) {
  for (CStone* stone : m_Rows[static_cast<size_t>(row)])
    if (stone)
      stone->HideArrow();
}

// Can go over all rows because HideArrow ignores stones whose arrow is not showing.
void CStoneGroup::HideAllArrows() {
  for (int r = 0; r < m_iRowCount; ++r)
    HideRow(r);
}

// The counter goes up even when the sound is missing, so it counts requests and not sounds heard.
void CStoneGroup::PlaySound() {
  ++m_iSoundCount;
  if (m_pSound && m_pSound->m_pStereo)
    m_pSound->m_pStereo->Play(1);
}
