// The battle interface: layout, opening and closing, bars, portraits and menus.
#include "combat/CCombatGUI.h"

#include <algorithm>
#include <cstring>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CTextConsole.h"
#include "minigames/common/CGlowBar.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

const char kLayoutFile[] = "Combat\\InWorld\\Config\\interface.xml";
// Layout units to screen units. The layout is 720 by 512, so its full height of 512 becomes 2.0.
constexpr float k = 1.0f / 256.0f;

// Part indexes of the layout file.
enum {
  // The numbers are positions of the tags in the layout file, as LoadLayout fills m_aParts in file
  // order. Adding, removing or moving a tag there shifts every part behind it. Gaps between the
  // values belong to runs reached by adding to a base, such as the enemy portraits from 1 to 9.
  PART_PET_PORTRAIT = 0,
  PART_ENEMY_PORTRAIT = 1,
  PART_LUNA_PORTRAIT = 10,
  PART_MATT_PORTRAIT = 11,
  PART_PET_DECORATION = 13,
  PART_ENEMY_DECORATION = 16,
  PART_PET_HEALTH = 18,
  PART_PET_ATTACK = 19,
  PART_ENEMY_HEALTH = 61,
  PART_ENEMY_ATTACK = 62,
  PART_SUPPORT_LEAF = 66,
  PART_LUNA_PIVOT = 70,
  PART_MATT_PIVOT = 74,
  PART_COUNTERS = 86,
  PART_ATTACK_LEAF = 106,
  PART_DEFENCE_LEAF = 109,
  PART_PET_PIVOT = 112,
  PART_ENEMY_PIVOT = 115,
  PART_PET_BORDER = 123,
  PART_ENEMY_BORDER = 124,
  PART_LUNA_LOWER_CIRCLE = 125,
  PART_MATT_LOWER_CIRCLE = 126,
  PART_PET_UPPER_CIRCLE = 127,
  PART_ENEMY_UPPER_CIRCLE = 128,
  PART_LUNA_SUPPORT = 129,
  PART_MATT_SUPPORT = 130,
  PART_MAIN_PAGE_LAST = 134,
  PART_BUFF_PAGE_LAST = 138,
  PART_DEBUFF_PAGE_LAST = 142,
  PART_LUNA_SUPPORT_FRAME = 143,
  PART_MATT_SUPPORT_FRAME = 144,
};

// Action slots behind the leaves of the support pages, by leaf.
constexpr int kPotionSlots[4] = {2, 1, 3, 4};   // health, speed, defence, strength
// Buffs use slots 5 to 8 and debuffs 9 to 12, while potions use 1 to 4. UpdatePresence relies on
// these being unbroken runs of four, because NoneLeft scans four slots from the first one.
constexpr int kBuffSlots[4] = {6, 8, 7, 5};     // heroic motivation, wind stroke, stone skin, fire claws
constexpr int kDebuffSlots[4] = {12, 11, 9, 10};  // tribal curse, stinky swamp, blinding fog, infernal weakness

// Paired by index with m_afSlide when Create registers the debug variables, so the order must
// follow the slide constants.
const char* const kSlideNames[CCombatGUI::SLIDE_COUNT] = {
    "m_fLeftUpperCirclePhase",  "m_fLeftUpperBorderPhase",  "m_fLeftLowerCirclePhase",
    "m_fRightUpperCirclePhase", "m_fRightUpperBorderPhase", "m_fRightLowerCirclePhase"};

// Gives null when the resource is not found. DrawPart skips parts without a texture, so a missing
// picture is simply not drawn.
CTexture* FindTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// All counts of the slots below 1, or the fighter carries every one of them.
bool NoneLeft(const SCombatGUIStatus& counts, const SCombatGUIStatus& carrier, int first) {
  // The stock and the carrier may be two different fighters: a debuff is counted on the one who
  // uses it but carried by the opponent.
  bool none = true, all = true;
  for (int s = first; s < first + 4; ++s) {
    none = none && counts.m_aiCounts[s] < 1;
    all = all && carrier.m_abCarries[s];
  }
  return none || all;
}

}  // namespace

// Parts --------------------------------------------------------------------------

int ParseCombatGUIAlignment(const char* text) {
  // Start is the fallback for null and for text with no known word, such as the "Unknown" default
  // of LoadLayout. The tests do not exclude each other, so the last match wins.
  int alignment = SCombatGUIPart::ALIGN_START;
  if (!text)
    return alignment;
  if (std::strstr(text, "Start"))
    alignment = SCombatGUIPart::ALIGN_START;
  if (std::strstr(text, "Center"))
    alignment = SCombatGUIPart::ALIGN_CENTER;
  if (std::strstr(text, "End"))
    alignment = SCombatGUIPart::ALIGN_END;
  return alignment;
}

// Turns layout units into a screen rectangle tied to an anchor. The meaning of the position
// depends on the alignment: the near edge for start, the middle for centre and the far edge for
// end. With x = 360 and a width of 256, centre alignment gives an offset of -0.5 and a width of 1.
CScreenRect SCombatGUIPart::GetRect() const {
  CScreenRect r;
  const float x = m_vPosition.x, y = m_vPosition.y, w = m_fWidth, h = m_fHeight;
  r.m_fWidth = k * w;
  r.m_fHeight = k * h;
  if (m_iHAlignment == ALIGN_CENTER) {
    r.m_fAnchorX = 0.5f;
    r.m_fOffsetX = k * (x - w / 2 - 360);
  } else if (m_iHAlignment == ALIGN_END) {
    // The rectangle starts at its far edge and grows backwards through a negative width. A part at
    // x = 700, 100 wide, gets the offset -20/256 and the width -100/256. DrawPart depends on this
    // sign to slide the part out to the right.
    r.m_fAnchorX = 1;
    r.m_fOffsetX = k * (x - 720);
    r.m_fWidth = -k * w;
  } else {
    r.m_fOffsetX = k * x;
  }
  if (m_iVAlignment == ALIGN_CENTER) {
    r.m_fAnchorY = 0.5f;
    r.m_fOffsetY = k * (y - h / 2 - 256);
  } else if (m_iVAlignment == ALIGN_END) {
    r.m_fAnchorY = 1;
    r.m_fOffsetY = k * (y - 512);
    r.m_fHeight = -k * h;
  } else {
    r.m_fOffsetY = k * y;
  }
  return r;
}

// Made for parts aligned to the start. One at x = 20, 100 wide, covers 20 to 120; its mirror image
// has x = 700 with end alignment and covers 600 to 700. Vertical placement, size and textures stay
// the same.
SCombatGUIPart SCombatGUIPart::Mirrored() const {
  SCombatGUIPart copy = *this;
  copy.m_vPosition.x = 720 - m_vPosition.x;
  copy.m_iHAlignment = ALIGN_END;
  return copy;
}

// Life ---------------------------------------------------------------------------

CCombatGUI::CCombatGUI() = default;

CCombatGUI::~CCombatGUI() { Destroy(); }

void CCombatGUI::SetEnemyType(int type) {
  m_iEnemyType = type;
  // Types 1 to 8 select parts 2 to 9. Any other type, 0 included, falls back to part 1.
  m_iEnemyPortraitPart = type >= 1 && type <= 8 ? PART_ENEMY_PORTRAIT + type : PART_ENEMY_PORTRAIT;
}

bool CCombatGUI::LoadLayout(const char* fileName) {
  // Old values are cleared first, so parts the file does not reach, or all of them if loading
  // fails, hold defaults and not data from an earlier layout.
  for (SCombatGUIPart& part : m_aParts)
    part = SCombatGUIPart();
  CXMLDocument doc;
  if (!doc.LoadFile(fileName, true))
    return false;
  const CXMLTag* root = doc.GetTag("Interface");
  if (!root)
    return false;
  int index = 0, ignored = 0;
  for (CXMLTagList::Node* n = root->GetChildren().GetNext(nullptr); n; n = n->next) {
    // Tags beyond the array are only counted, for the message at the end, and never written.
    if (index >= kParts) {
      ++ignored;
      continue;
    }
    const CXMLTag* tag = n->item;
    SCombatGUIPart& part = m_aParts[index++];
    tag->GetString("Type", "Unknown");
    tag->GetVec3(&part.m_vPosition, "Position", QVec3(0, 0, 0));
    part.m_fWidth = tag->GetFloat("Width", 0);
    part.m_fHeight = tag->GetFloat("Height", 0);
    part.m_iHAlignment = ParseCombatGUIAlignment(tag->GetString("HAlignment", "Unknown"));
    part.m_iVAlignment = ParseCombatGUIAlignment(tag->GetString("VAlignment", "Unknown"));
    part.m_pTexture = FindTexture(tag->GetString("TextureName", "Unknown"));
    part.m_pTexture2 = FindTexture(tag->GetString("TextureName2", "Unknown"));
  }
  if (ignored > 0)
    GetDebugConsole()->Printf("%s: %d extra parts ignored", fileName, ignored);
  return true;
}

void CCombatGUI::Create() {
  // Allows a repeated Create without leaking the menus and bars of the earlier one. It does
  // nothing if the interface was not created.
  Destroy();
  LoadLayout(kLayoutFile);
  if (m_pFighterWidgets)
    m_pFighterWidgets->Create(*this, FindTexture("gui-num"));
  // Bars and menus copy sizes, positions and textures out of m_aParts, so both calls must come
  // after LoadLayout.
  CreateBars();
  for (float& f : m_afSlide)
    f = 0;
  m_fStepTime = 0.5f;
  m_fStepElapsed = 0;
  // With no step active UpdateSequence returns at once, so the interface waits with all slides at
  // 0 until StartOpening is called.
  m_bUpperCircleStep = m_bBorderStep = m_bLowerCircleStep = false;
  m_iState = STATE_OPENING;
  for (SSupportBar& bar : m_aSupportBars)
    bar = SSupportBar();
  // The hidden position mirrors the far edge of the bar past zero. A bar at x = 20, 100 wide,
  // starts at -120 and UpdateSupportBar moves it from there to 20.
  m_aSupportBars[SIDE_LUNA].m_vStart = QVec3(-(m_aParts[PART_LUNA_SUPPORT].m_vPosition.x + m_aParts[PART_LUNA_SUPPORT].m_fWidth),
                                             m_aParts[PART_LUNA_SUPPORT].m_vPosition.y,
                                             m_aParts[PART_LUNA_SUPPORT].m_vPosition.z);
  m_aSupportBars[SIDE_MATT].m_vStart = QVec3(-(m_aParts[PART_MATT_SUPPORT].m_vPosition.x + m_aParts[PART_MATT_SUPPORT].m_fWidth),
                                             m_aParts[PART_MATT_SUPPORT].m_vPosition.y,
                                             m_aParts[PART_MATT_SUPPORT].m_vPosition.z);
  CreateMenus();
  m_bCreated = true;
  for (int i = 0; i < SLIDE_COUNT; ++i)
    g_DebugVarManager.AddFloat(kSlideNames[i], &m_afSlide[i], 0.01f, 0, 1);
}

void CCombatGUI::CreateBars() {
  struct SBarSetup {
    int part;
    bool left;
    bool glow;
  };
  // The row number becomes the index in m_apBars, which the rest of the class addresses through
  // the BAR_ constants. Reorder both together.
  static const SBarSetup kBars[6] = {{PART_PET_HEALTH, true, false},   {PART_PET_ATTACK, true, true},
                                     {PART_LUNA_SUPPORT, true, true},  {PART_ENEMY_HEALTH, false, false},
                                     {PART_ENEMY_ATTACK, false, true}, {PART_MATT_SUPPORT, false, true}};
  for (int i = 0; i < 6; ++i) {
    const SCombatGUIPart& part = m_aParts[kBars[i].part];
    CGlowBar* bar = new CGlowBar(part.m_pTexture, part.m_pTexture2, kBars[i].left);
    bar->SetSize(part.m_fWidth, part.m_fHeight);
    bar->SetPosition(part.m_vPosition);
    if (kBars[i].glow) {
      bar->EnableGlow(true);
      bar->SetGlowFadeTime(1.0f);
    }
    m_apBars[i] = bar;
  }
}

QVec3 CCombatGUI::PivotOf(const SCombatGUIPart& part) {
  const CScreenRect r = part.GetRect();
  return QVec3(r.GetLeft2D(), r.GetTop2D(), 0);
}

// The width of a pivot part is not a size: it carries the angle of the leaf. Its position, through
// PivotOf, gives the point the leaf belongs to.
void CCombatGUI::CreateLeaf(CGUILeafMenu* menu, int leaf, const SCombatGUIPart& rect, const SCombatGUIPart& pivot) {
  menu->SetLeaf(leaf, rect.m_pTexture, rect.GetRect(), PivotOf(pivot), pivot.m_fWidth);
}

void CCombatGUI::CreateMenus() {
  for (int side = 0; side < 2; ++side) {
    m_apAttack[side] = new CGUILeafMenu(3);
    m_apDefence[side] = new CGUILeafMenu(3);
    m_apMain[side] = new CGUILeafMenu(4);
    m_apBuffs[side] = new CGUILeafMenu(4);
    m_apDebuffs[side] = new CGUILeafMenu(4);
    m_apPotions[side] = new CPotionLeafMenu;
  }
  // Attack and defence leaves of one fighter share the same three pivots. For the enemy the
  // rectangles are mirrored from the pet's parts, while the pivots come from parts of their own
  // and are not mirrored.
  for (int i = 0; i < 3; ++i) {
    const SCombatGUIPart& attack = m_aParts[PART_ATTACK_LEAF + i];
    const SCombatGUIPart& defence = m_aParts[PART_DEFENCE_LEAF + i];
    CreateLeaf(m_apAttack[0], i, attack, m_aParts[PART_PET_PIVOT + i]);
    CreateLeaf(m_apDefence[0], i, defence, m_aParts[PART_PET_PIVOT + i]);
    CreateLeaf(m_apAttack[1], i, attack.Mirrored(), m_aParts[PART_ENEMY_PIVOT + i]);
    CreateLeaf(m_apDefence[1], i, defence.Mirrored(), m_aParts[PART_ENEMY_PIVOT + i]);
  }
  for (int side = 0; side < 2; ++side) {
    const int pivotBase = side == SIDE_LUNA ? PART_LUNA_PIVOT : PART_MATT_PIVOT;
    for (int leaf = 0; leaf < 4; ++leaf) {
      // All four support pages use the same leaf rectangles, pivots and angles, and differ in
      // their textures. Only the potion page takes its textures from the leaf parts themselves.
      SCombatGUIPart rect = m_aParts[PART_SUPPORT_LEAF + leaf];
      if (side == SIDE_MATT)
        rect = rect.Mirrored();
      const SCombatGUIPart& pivotPart = m_aParts[pivotBase + leaf];
      const QVec3 pivot = PivotOf(pivotPart);
      const float angle = pivotPart.m_fWidth;
      const CScreenRect r = rect.GetRect();
      // The page textures are stored last leaf first, hence the subtraction: leaf 0 of the main
      // page uses part 134 and leaf 3 part 131.
      m_apMain[side]->SetLeaf(leaf, m_aParts[PART_MAIN_PAGE_LAST - leaf].m_pTexture, r, pivot, angle);
      m_apBuffs[side]->SetLeaf(leaf, m_aParts[PART_BUFF_PAGE_LAST - leaf].m_pTexture, r, pivot, angle);
      m_apDebuffs[side]->SetLeaf(leaf, m_aParts[PART_DEBUFF_PAGE_LAST - leaf].m_pTexture, r, pivot, angle);
      m_apPotions[side]->SetLeaf(leaf, rect.m_pTexture, r, pivot, angle);
    }
    // Five counter parts per potion leaf, strength (3) first.
    int part = PART_COUNTERS;
    // The part number runs on across leaves: strength takes parts 86 to 90 and leaf 0 ends at 105,
    // just before the attack leaves at 106. It starts again at 86 for the second side, which
    // mirrors the same parts.
    for (int leaf = 3; leaf >= 0; --leaf) {
      const SCombatGUIPart& pivotPart = m_aParts[pivotBase + leaf];
      for (int c = 0; c < CPotionLeafMenu::kCounters; ++c, ++part) {
        const SCombatGUIPart counter = side == SIDE_MATT ? m_aParts[part].Mirrored() : m_aParts[part];
        m_apPotions[side]->SetCounterLeaf(leaf, c, counter.m_pTexture, counter.GetRect(), PivotOf(pivotPart),
                                          pivotPart.m_fWidth);
      }
    }
  }
}

void CCombatGUI::Destroy() {
  // Makes a second call harmless, such as the destructor running after an explicit Destroy.
  if (!m_bCreated)
    return;
  for (int side = 0; side < 2; ++side) {
    delete m_apAttack[side];
    delete m_apDefence[side];
    delete m_apMain[side];
    delete m_apBuffs[side];
    delete m_apDebuffs[side];
    delete m_apPotions[side];
    m_apAttack[side] = m_apDefence[side] = m_apMain[side] = m_apBuffs[side] = m_apDebuffs[side] = nullptr;
    m_apPotions[side] = nullptr;
  }
  for (CGlowBar*& bar : m_apBars) {
    delete bar;
    bar = nullptr;
  }
  // The widgets are told to drop what they created, but the object itself is not deleted here, so
  // a later Create can use it again.
  if (m_pFighterWidgets)
    m_pFighterWidgets->Destroy();
  m_bCreated = false;
}

// Opening and closing -----------------------------------------------------------------

void CCombatGUI::StartOpening() {
  for (float& f : m_afSlide)
    f = 0;
  m_iState = STATE_OPENING;
  // Opening runs upper circles, borders, lower circles. Exactly one step flag is set at a time,
  // and UpdateSequence passes it on.
  m_bUpperCircleStep = true;
  m_bBorderStep = m_bLowerCircleStep = false;
  m_fStepElapsed = 0;
}

void CCombatGUI::StartClosing() {
  // Forces everything to the fully open position first, so closing begins from there even if
  // opening was still under way.
  for (float& f : m_afSlide)
    f = 1;
  m_afSupportFrame[SIDE_LUNA] = m_afSupportFrame[SIDE_MATT] = 1;
  m_iState = STATE_CLOSING;
  // Closing runs the steps of opening backwards, so the lower circles leave first.
  m_bLowerCircleStep = true;
  m_bUpperCircleStep = m_bBorderStep = false;
  m_fStepElapsed = 0;
}

// Moves the left and right part of the current step together, from 0 to 1 when opening and from 1
// to 0 when closing. Each step takes m_fStepTime, 0.5 seconds after Create, so a full run of three
// steps lasts about 1.5 seconds.
void CCombatGUI::UpdateSequence(float dt) {
  if (m_iState != STATE_OPENING && m_iState != STATE_CLOSING)
    return;
  int left, right;
  if (m_bUpperCircleStep) {
    left = LEFT_UPPER_CIRCLE;
    right = RIGHT_UPPER_CIRCLE;
  } else if (m_bBorderStep) {
    left = LEFT_UPPER_BORDER;
    right = RIGHT_UPPER_BORDER;
  } else if (m_bLowerCircleStep) {
    left = LEFT_LOWER_CIRCLE;
    right = RIGHT_LOWER_CIRCLE;
  } else {
    return;
  }
  const bool opening = m_iState == STATE_OPENING;
  m_fStepElapsed += dt;
  const bool done = m_fStepElapsed >= m_fStepTime;
  float f = m_fStepElapsed / m_fStepTime;
  // Pins the last frame to exactly 1, or 0 when closing, however far dt overshoots. With 0.2
  // second frames the fractions are 0.4, 0.8 and 1.
  if (done)
    f = 1;
  m_afSlide[left] = m_afSlide[right] = opening ? f : 1 - f;
  if (!done)
    return;
  // Time left over from a finished step is dropped, so one call never completes more than one
  // step.
  m_fStepElapsed = 0;
  if (opening) {
    if (m_bUpperCircleStep) {
      m_bUpperCircleStep = false;
      m_bBorderStep = true;
    } else if (m_bBorderStep) {
      m_bBorderStep = false;
      m_bLowerCircleStep = true;
    } else {
      m_bLowerCircleStep = false;
      m_iState = STATE_OPEN;
    }
  } else {
    if (m_bLowerCircleStep) {
      m_bLowerCircleStep = false;
      m_bBorderStep = true;
    } else if (m_bBorderStep) {
      m_bBorderStep = false;
      m_bUpperCircleStep = true;
    } else {
      m_bUpperCircleStep = false;
      m_iState = STATE_CLOSED;
    }
  }
}

// Support bars ------------------------------------------------------------------------

void CCombatGUI::ShowSupportBar(int side) {
  SSupportBar& bar = m_aSupportBars[side];
  // Safe to request on every frame: a shown bar is left alone, and one already appearing keeps its
  // elapsed time and does not start over.
  if (bar.m_iState == BAR_SHOWN)
    return;
  bar.m_bVisible = true;
  if (bar.m_iState == BAR_HIDDEN)
    bar.m_fElapsed = 0;
  bar.m_iState = BAR_APPEARING;
}

void CCombatGUI::HideSupportBar(int side) {
  SSupportBar& bar = m_aSupportBars[side];
  if (bar.m_iState == BAR_HIDDEN)
    return;
  // The slide time starts from zero only for a bar at rest, so repeated calls do not hold it back.
  // The bar stays visible until UpdateSupportBar has finished the slide.
  if (bar.m_iState == BAR_SHOWN)
    bar.m_fElapsed = 0;
  bar.m_iState = BAR_DISAPPEARING;
}

void CCombatGUI::UpdateSupportBar(int side, float dt) {
  SSupportBar& bar = m_aSupportBars[side];
  if (bar.m_iState != BAR_APPEARING && bar.m_iState != BAR_DISAPPEARING)
    return;
  constexpr float kSlideTime = 0.2f;
  // Clamping the time makes the fraction end at exactly 1, or at 0 for a bar that is leaving.
  bar.m_fElapsed = std::min(bar.m_fElapsed + dt, kSlideTime);
  float fraction = bar.m_fElapsed / kSlideTime;
  if (bar.m_iState == BAR_DISAPPEARING)
    fraction = 1 - fraction;
  if (bar.m_fElapsed >= kSlideTime) {
    if (bar.m_iState == BAR_APPEARING) {
      bar.m_iState = BAR_SHOWN;
      fraction = 1;
    } else {
      bar.m_iState = BAR_HIDDEN;
      bar.m_bVisible = false;
      fraction = 0;
    }
  }
  const SCombatGUIPart& part = m_aParts[side == SIDE_LUNA ? PART_LUNA_SUPPORT : PART_MATT_SUPPORT];
  // Moves in a straight line between start and layout position. From -120 to 20, a fraction of 0.5
  // puts the bar at -50.
  if (CGlowBar* glow = m_apBars[side == SIDE_LUNA ? BAR_LUNA_SUPPORT : BAR_MATT_SUPPORT])
    glow->SetPosition(bar.m_vStart + (part.m_vPosition - bar.m_vStart) * fraction);
  // Render passes the same fraction to DrawPart, so the frame travels in step with its bar.
  m_afSupportFrame[side] = fraction;
}

// Every frame ----------------------------------------------------------------------------

void CCombatGUI::Update(float dt) {
  // Cleared here because PrintDiagnostics writes its lines afresh at the end of each update.
  if (g_pTextConsole) {
    g_pTextConsole->Clear();
    g_pTextConsole->SetCursor(0, 2);
  }
  if (m_bCreated) {
    m_apBars[BAR_LUNA_SUPPORT]->Update(dt, m_PetStatus.m_fSupportBar);
    m_apBars[BAR_MATT_SUPPORT]->Update(dt, m_EnemyStatus.m_fSupportBar);
    m_apBars[BAR_PET_HEALTH]->Update(dt, m_PetStatus.m_fHealth);
    m_apBars[BAR_PET_ATTACK]->Update(dt, m_PetStatus.m_fAttackBar);
    m_apBars[BAR_ENEMY_HEALTH]->Update(dt, m_EnemyStatus.m_fHealth);
    m_apBars[BAR_ENEMY_ATTACK]->Update(dt, m_EnemyStatus.m_fAttackBar);
  }
  // The order matches the indexes of m_afBrightness and its targets. The enemy entry follows the
  // portrait picked by SetEnemyType.
  const int portraitParts[4] = {PART_PET_PORTRAIT, PART_LUNA_PORTRAIT, m_iEnemyPortraitPart, PART_MATT_PORTRAIT};
  for (int i = 0; i < 4; ++i) {
    // Closes a share of 10 * dt of the gap to the target: at dt = 0.02 a portrait going from 0 to
    // 1 reaches 0.2, then 0.36. Brightness 1 becomes a colour value of 128.
    m_afBrightness[i] += (m_afBrightnessTarget[i] - m_afBrightness[i]) * 10 * dt;
    const uint8_t c = static_cast<uint8_t>(static_cast<int>(m_afBrightness[i] * 128));
    uint8_t* colour = m_aParts[portraitParts[i]].m_byColour;
    colour[0] = colour[1] = colour[2] = c;
  }
  // Everything below uses the menus without null checks, and they exist only between Create and
  // Destroy.
  if (!m_bCreated)
    return;
  UpdateColours();
  UpdateSequence(dt);
  UpdateSupportBar(SIDE_LUNA, dt);
  UpdateSupportBar(SIDE_MATT, dt);
  UpdatePresence();
  for (int side = 0; side < 2; ++side) {
    m_apAttack[side]->Update(dt);
    m_apDefence[side]->Update(dt);
    m_apMain[side]->Update(dt);
    m_apBuffs[side]->Update(dt);
    m_apDebuffs[side]->Update(dt);
    m_apPotions[side]->Update(dt);
  }
  // Runs after the menus were updated, so the decision to change pages rests on their state in
  // this frame.
  UpdatePages();
  UpdateEnergyHighlight();
  PrintDiagnostics();
}

void CCombatGUI::UpdateColours() {
  // Dims every leaf to alpha 64 and then raises the highlighted one to 128, so the highlight has
  // to come second. Only the menus of the pet and Luna are coloured; the other side shows no
  // selection.
  auto colourMenu = [this](CGUILeafMenu* menu) {
    if (!menu->IsShown())
      return;
    for (int i = 0; i < menu->GetCount(); ++i)
      menu->SetLeafColour(i, 128, 128, 128, 64);
    menu->SetLeafColour(m_PetStatus.m_iHighlightedLeaf, 128, 128, 128, 128);
  };
  colourMenu(m_apAttack[0]);
  colourMenu(m_apDefence[0]);
  colourMenu(m_apMain[SIDE_LUNA]);
  colourMenu(m_apBuffs[SIDE_LUNA]);
  colourMenu(m_apDebuffs[SIDE_LUNA]);
  // Repeats the steps of the lambda because the potion menu is a different type from CGUILeafMenu.
  CPotionLeafMenu* potions = m_apPotions[SIDE_LUNA];
  if (potions->IsShown()) {
    for (int i = 0; i < CPotionLeafMenu::kLeaves; ++i)
      potions->SetLeafColour(i, 128, 128, 128, 64);
    potions->SetLeafColour(m_PetStatus.m_iHighlightedLeaf, 128, 128, 128, 128);
  }
}

void CCombatGUI::UpdatePresence() {
  // Luna helps the pet against the enemy; Matt helps the enemy against the pet.
  for (int side = 0; side < 2; ++side) {
    const SCombatGUIStatus& own = side == SIDE_LUNA ? m_PetStatus : m_EnemyStatus;
    const SCombatGUIStatus& other = side == SIDE_LUNA ? m_EnemyStatus : m_PetStatus;
    if (side == SIDE_LUNA) {
      // Main leaf 0 stands for the single slot 0. Leaves 1, 2 and 3 lead to potions, debuffs and
      // buffs, and each disappears when NoneLeft finds nothing to use in its four slots. Debuffs
      // are checked against what the opponent carries.
      m_apMain[side]->SetPresent(0, own.m_aiCounts[0] >= 1 && !own.m_abCarries[0]);
      m_apMain[side]->SetPresent(1, !NoneLeft(own, own, 1));
      m_apMain[side]->SetPresent(2, !NoneLeft(own, other, 9));
      m_apMain[side]->SetPresent(3, !NoneLeft(own, own, 5));
    }
    for (int leaf = 0; leaf < 4; ++leaf) {
      // A potion leaf stays present at a count of zero, since its counter shows the number. Buffs
      // and debuffs have no counter and vanish when the stock is empty.
      m_apPotions[side]->SetPresent(leaf, !own.m_abCarries[kPotionSlots[leaf]]);
      m_apPotions[side]->SetCount(leaf, own.m_aiCounts[kPotionSlots[leaf]]);
      const int buff = kBuffSlots[leaf], debuff = kDebuffSlots[leaf];
      m_apBuffs[side]->SetPresent(leaf, own.m_aiCounts[buff] >= 1 && !own.m_abCarries[buff]);
      m_apDebuffs[side]->SetPresent(leaf, own.m_aiCounts[debuff] >= 1 && !other.m_abCarries[debuff]);
    }
  }
  // The third attack needs at least 4 energy, for both fighters.
  m_apAttack[0]->SetPresent(2, m_PetStatus.m_iEnergy > 3);
  m_apAttack[1]->SetPresent(2, m_EnemyStatus.m_iEnergy > 3);
}

CGUILeafMenu* CCombatGUI::GetPageMenu(int side, int page) const {
  switch (page) {
    case PAGE_MAIN: return m_apMain[side];
    case PAGE_BUFFS: return m_apBuffs[side];
    case PAGE_DEBUFFS: return m_apDebuffs[side];
    // Covers PAGE_NONE as well as PAGE_POTIONS. Potions have their own menu type, so the callers
    // handle that page before they ask here.
    default: return nullptr;
  }
}

bool CCombatGUI::IsPageShown(int side, int page) const {
  if (!m_bCreated)
    return false;
  if (page == PAGE_POTIONS)
    return m_apPotions[side]->IsShown();
  const CGUILeafMenu* menu = GetPageMenu(side, page);
  return menu && menu->IsShown();
}

// Unlike IsPageShown this does not test m_bCreated, so callers must make sure that the menus
// exist. For PAGE_NONE it does nothing.
void CCombatGUI::AppearPage(int side, int page) {
  if (page == PAGE_POTIONS)
    m_apPotions[side]->Appear();
  else if (CGUILeafMenu* menu = GetPageMenu(side, page))
    menu->Appear();
}

void CCombatGUI::DisappearPage(int side, int page) {
  if (page == PAGE_POTIONS)
    m_apPotions[side]->Disappear();
  else if (CGUILeafMenu* menu = GetPageMenu(side, page))
    menu->Disappear();
}

// Changes pages in two phases. The Open functions hide the old menu and record a request; here the
// old page stays current until its menu is no longer shown, and only then does the requested one
// appear. Two pages of one side therefore do not overlap.
void CCombatGUI::UpdatePages() {
  for (int side = 0; side < 2; ++side) {
    if (m_aiPage[side] == m_aiRequestedPage[side])
      continue;
    if (m_aiPage[side] != PAGE_NONE && IsPageShown(side, m_aiPage[side]))
      continue;
    m_aiPage[side] = m_aiRequestedPage[side];
    AppearPage(side, m_aiPage[side]);
  }
}

void CCombatGUI::UpdateEnergyHighlight() {
  if (m_apAttack[0]->IsShown()) {
    const int leaf = m_PetStatus.m_iHighlightedLeaf;
    // Leaf 0 marks 1 unit of energy, leaf 1 marks 2, and the remaining leaf marks all the pet has,
    // so 5 with an energy of 5.
    m_iEnergyHighlight = leaf == 0 ? 1 : leaf == 1 ? 2 : m_PetStatus.m_iEnergy;
  } else if (!m_bKeepEnergyHighlight) {
    // The value -1 means no highlight. With m_bKeepEnergyHighlight set, the last value survives
    // the closing of the attack menu.
    m_iEnergyHighlight = -1;
  }
  if (m_pFighterWidgets)
    m_pFighterWidgets->SetPetEnergyHighlight(m_iEnergyHighlight);
}

void CCombatGUI::PrintDiagnostics() {
  if (!g_pTextConsole)
    return;
  const CPotionLeafMenu* potions = m_apPotions[SIDE_LUNA];
  for (int leaf = 3; leaf >= 0; --leaf) {
    // The leaf pointer can be null, which is printed as not enabled.
    const CGUILeaf* l = potions->GetMain().GetLeaf(leaf);
    g_pTextConsole->Printf("\n potion leaf %d renderable: %d \n", leaf, potions->IsLeafPresent(leaf) ? 1 : 0);
    g_pTextConsole->Printf("\n potion leaf %d enabled: %d \n", leaf, l && l->IsShown() ? 1 : 0);
    g_pTextConsole->Printf("\n potion leaf %d buff count: %d \n", leaf, potions->GetCount(leaf));
    g_pTextConsole->Printf("\n ------------------------------- \n");
  }
}

// Menu operations --------------------------------------------------------------------------

bool CCombatGUI::IsPageLeafPresent(int side, int page, int leaf) const {
  if (!m_bCreated)
    return false;
  if (page == PAGE_POTIONS)
    return m_apPotions[side]->IsLeafPresent(leaf);
  const CGUILeafMenu* menu = GetPageMenu(side, page);
  return menu && menu->IsLeafPresent(leaf);
}

void CCombatGUI::ShowFighterMenu(int side, int kind) {
  if (!m_bCreated)
    return;
  (kind == 1 ? m_apAttack[side] : m_apDefence[side])->Appear();
  // Remembered so that RestorePetMenuAfterPanel can bring back the same menu. Kind 1 is attack and
  // any other kind opens defence.
  m_aiLastMenu[side] = kind;
}

void CCombatGUI::OpenMainPage(int side) {
  const int page = m_aiPage[side];
  if (m_bCreated && (page == PAGE_BUFFS || page == PAGE_DEBUFFS || page == PAGE_POTIONS)) {
    // Relies on the buff, debuff and potion pages having consecutive numbers. The current page is
    // kept, so UpdatePages waits for the closing menu before it shows the main page.
    for (int p = PAGE_BUFFS; p <= PAGE_POTIONS; ++p)
      if (IsPageShown(side, p))
        DisappearPage(side, p);
  } else {
    // No sub page has to close first, so the current page is cleared and the next UpdatePages
    // shows the main page at once, even if it was current already.
    m_aiPage[side] = PAGE_NONE;
  }
  m_aiRequestedPage[side] = PAGE_MAIN;
}

void CCombatGUI::OpenSubPage(int side, int page) {
  // Sub pages open only from the main page. A request made while another page is still current is
  // ignored.
  if (m_aiPage[side] != PAGE_MAIN || !m_bCreated)
    return;
  m_apMain[side]->Disappear();
  m_aiRequestedPage[side] = page;
}

void CCombatGUI::CloseSupportMenus() {
  if (m_bCreated) {
    for (int side = 0; side < 2; ++side) {
      m_apAttack[side]->Disappear();
      m_apDefence[side]->Disappear();
      m_apMain[side]->Disappear();
      m_apBuffs[side]->Disappear();
      m_apDebuffs[side]->Disappear();
      m_apPotions[side]->Disappear();
    }
  }
  // Current and requested page are cleared together, so UpdatePages finds no pending change on
  // Luna's side and does not bring a page back.
  m_aiPage[SIDE_LUNA] = m_aiRequestedPage[SIDE_LUNA] = PAGE_NONE;
  // Zero means no menu to restore, so a panel that closes later leaves the fighter menus hidden.
  m_aiLastMenu[0] = m_aiLastMenu[1] = 0;
  m_afBrightnessTarget[PORTRAIT_PET] = m_afBrightnessTarget[PORTRAIT_LUNA] = 1;
  m_afBrightnessTarget[PORTRAIT_ENEMY] = 1;
}

int CCombatGUI::GetFighterMenuState(int side, int kind) const {
  if (!m_bCreated)
    return CGUILeafMenu::STATE_HIDDEN;
  // Kind 3 is the main support page, not a fighter menu. Unknown kinds are reported as hidden.
  switch (kind) {
    case 1: return m_apAttack[side]->GetState();
    case 2: return m_apDefence[side]->GetState();
    case 3: return m_apMain[side]->GetState();
    default: return CGUILeafMenu::STATE_HIDDEN;
  }
}

int CCombatGUI::GetPageMenuState(int side, int page) const {
  if (!m_bCreated)
    return CGUILeafMenu::STATE_HIDDEN;
  if (page == PAGE_POTIONS)
    return m_apPotions[side]->GetState();
  const CGUILeafMenu* menu = GetPageMenu(side, page);
  return menu ? menu->GetState() : CGUILeafMenu::STATE_HIDDEN;
}

void CCombatGUI::HidePetMenusForPanel() {
  if (!m_bCreated)
    return;
  // Menus already hidden or on their way out are left alone. m_aiLastMenu is not touched, as
  // RestorePetMenuAfterPanel needs it.
  for (CGUILeafMenu* menu : {m_apAttack[0], m_apDefence[0]})
    if (menu->GetState() == CGUILeafMenu::STATE_SHOWN || menu->GetState() == CGUILeafMenu::STATE_APPEARING)
      menu->Disappear();
}

void CCombatGUI::RestorePetMenuAfterPanel() {
  if (!m_bCreated || m_aiLastMenu[0] == 0)
    return;
  CGUILeafMenu* menu = m_aiLastMenu[0] == 1 ? m_apAttack[0] : m_apDefence[0];
  // A menu that is still disappearing also gets Appear, so a panel closed quickly does not leave
  // the pet without its menu.
  if (!(menu->IsShown() && !menu->IsDisappearing()))
    menu->Appear();
}

// Drawing ---------------------------------------------------------------------------------

void CCombatGUI::DrawPart(int index, float slide, bool secondTexture) const {
  const SCombatGUIPart& part = m_aParts[index];
  CTexture* texture = secondTexture ? part.m_pTexture2 : part.m_pTexture;
  if (!texture)
    return;
  CScreenRect rect = part.GetRect();
  // Slides the part in from the side it is anchored to. At 0 it lies one width outside, at 1 in
  // its layout place: with offset 0.1 and width 0.4, a slide of 0.5 gives -0.15. End-aligned parts
  // have a negative width, so the same formula pushes them out to the right. A slide below -0.01
  // leaves the rectangle as it is.
  if (slide > -0.01f)
    rect.m_fOffsetX = -rect.m_fWidth + (rect.m_fOffsetX + rect.m_fWidth) * slide;
  DrawScreenRectFlipped(texture, rect, part.m_byColour[0], part.m_byColour[1], part.m_byColour[2],
                        part.m_byColour[3], 0, 0, 1, 1, 0);
}

bool CCombatGUI::AreFighterBarsShown(int side) const {
  // Bars and energy are drawn at fixed places and do not follow the sliding border, so they wait
  // until it has arrived. The margin of 0.01 avoids an exact comparison of floats.
  return m_afSlide[side == 0 ? LEFT_UPPER_BORDER : RIGHT_UPPER_BORDER] > 0.99f;
}

void CCombatGUI::RenderLunaMenus() {
  m_apMain[SIDE_LUNA]->Render();
  m_apBuffs[SIDE_LUNA]->Render();
  m_apDebuffs[SIDE_LUNA]->Render();
  m_apPotions[SIDE_LUNA]->Render();
}

void CCombatGUI::RenderMattMenus() {
  m_apMain[SIDE_MATT]->Render();
  m_apBuffs[SIDE_MATT]->Render();
  m_apDebuffs[SIDE_MATT]->Render();
  m_apPotions[SIDE_MATT]->Render();
}

void CCombatGUI::RenderPetOverlays() {
  if (m_afSlide[LEFT_UPPER_CIRCLE] > 0.99f && m_pFighterWidgets)
    m_pFighterWidgets->RenderLevel(0, m_PetStatus.m_iLevel, 128, 128, 128);
  if (AreFighterBarsShown(0)) {
    m_apBars[BAR_PET_HEALTH]->Draw();
    m_apBars[BAR_PET_ATTACK]->Draw();
    if (m_pFighterWidgets)
      m_pFighterWidgets->RenderEnergy(0, m_PetStatus.m_iEnergy);
  }
}

void CCombatGUI::RenderEnemyOverlays() {
  if (m_afSlide[RIGHT_UPPER_CIRCLE] > 0.99f && m_pFighterWidgets) {
    // Types 6 to 8 get their level in red by dropping green and blue to 0.
    const bool strong = m_iEnemyType >= 6 && m_iEnemyType <= 8;
    m_pFighterWidgets->RenderLevel(1, m_EnemyStatus.m_iLevel, 128, strong ? 0 : 128, strong ? 0 : 128);
  }
  if (AreFighterBarsShown(1)) {
    m_apBars[BAR_ENEMY_HEALTH]->Draw();
    m_apBars[BAR_ENEMY_ATTACK]->Draw();
    if (m_pFighterWidgets)
      m_pFighterWidgets->RenderEnergy(1, m_EnemyStatus.m_iEnergy);
  }
}

void CCombatGUI::Render() {
  if (!m_bCreated)
    return;
  const bool arena = m_iBattleMode == 1;
  // Drawing order sets what covers what: menus come first, then support bars, borders and circles,
  // then portraits, and the level, health and energy displays last. Matt's menus, bar and portrait
  // are drawn only in battle mode 1.
  RenderLunaMenus();
  if (arena)
    RenderMattMenus();
  for (int side = 0; side < 2; ++side) {
    m_apAttack[side]->Render();
    m_apDefence[side]->Render();
  }
  const SSupportBar& luna = m_aSupportBars[SIDE_LUNA];
  if (luna.m_bVisible)
    DrawPart(PART_LUNA_SUPPORT_FRAME, m_afSupportFrame[SIDE_LUNA]);
  // The frame may slide in earlier, but the bar itself also waits for the upper border to be in
  // place.
  if (m_afSlide[LEFT_UPPER_BORDER] > 0.99f && luna.m_bVisible && luna.m_iState != BAR_HIDDEN)
    m_apBars[BAR_LUNA_SUPPORT]->Draw();
  if (arena) {
    const SSupportBar& matt = m_aSupportBars[SIDE_MATT];
    if (matt.m_bVisible)
      DrawPart(PART_MATT_SUPPORT_FRAME, m_afSupportFrame[SIDE_MATT]);
    if (m_afSlide[RIGHT_UPPER_BORDER] > 0.99f && matt.m_bVisible && matt.m_iState != BAR_HIDDEN)
      m_apBars[BAR_MATT_SUPPORT]->Draw();
  }
  DrawPart(PART_PET_BORDER, m_afSlide[LEFT_UPPER_BORDER]);
  DrawPart(PART_ENEMY_BORDER, m_afSlide[RIGHT_UPPER_BORDER]);
  DrawPart(PART_LUNA_LOWER_CIRCLE, m_afSlide[LEFT_LOWER_CIRCLE]);
  if (arena)
    DrawPart(PART_MATT_LOWER_CIRCLE, m_afSlide[RIGHT_LOWER_CIRCLE]);
  DrawPart(PART_PET_UPPER_CIRCLE, m_afSlide[LEFT_UPPER_CIRCLE]);
  DrawPart(PART_ENEMY_UPPER_CIRCLE, m_afSlide[RIGHT_UPPER_CIRCLE]);
  // Decorations are drawn without a slide value, so they show up in place once the border has
  // arrived, and vanish as soon as it starts to leave.
  if (m_afSlide[LEFT_UPPER_BORDER] > 0.99f)
    DrawPart(PART_PET_DECORATION);
  if (m_afSlide[RIGHT_UPPER_BORDER] > 0.99f)
    DrawPart(PART_ENEMY_DECORATION);
  DrawPart(PART_PET_PORTRAIT, m_afSlide[LEFT_UPPER_CIRCLE]);
  DrawPart(PART_LUNA_PORTRAIT, m_afSlide[LEFT_LOWER_CIRCLE]);
  DrawPart(m_iEnemyPortraitPart, m_afSlide[RIGHT_UPPER_CIRCLE]);
  if (arena)
    DrawPart(PART_MATT_PORTRAIT, m_afSlide[RIGHT_LOWER_CIRCLE]);
  RenderPetOverlays();
  RenderEnemyOverlays();
}
