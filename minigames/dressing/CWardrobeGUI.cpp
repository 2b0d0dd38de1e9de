/*
 * Turns key presses and mouse drags into a group, a style and a wheel colour, and hands that
 * choice to the catalogue records, the spinning icon and the opinion board. Update settles the
 * position and style first, then works out the colour, stores it in the record, and moves the
 * icons and the board last, so these see the choice of the same frame. Render draws the panel, the
 * board and the icon, then rewrites the icon's working textures. The dressed Luna and the camera
 * are passed in after construction and may be null; the code then skips the work that needs them.
 */
#include "minigames/dressing/CWardrobeGUI.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/EffectSupport.h"
#include "game/CKeySet.h"
#include "game/MainWindowProc.h"
#include "minigames/dressing/CDressedLuna.h"
#include "game/CDressingState.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "scene/freeflightcamera.h"
#include "scene/mouseinput.h"

namespace {

constexpr float kWardrobeGUIPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kWardrobeGUIPi;
constexpr int kRightButton = 2;
const char kCountsFile[] = "DressingLuna\\Config\\texture_counts.xml";

CSoundRes* FindSound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

bool HasModel(const std::string& name) {
  return FindResource<CModelRes>(CResManager::GROUP_MODEL, name.c_str()) != nullptr;
}

// Styles count from 0 in the code and from 1 in resource names: group 1, style 0 is "top1".
std::string ItemName(int group, int style) { return CWardrobeGUI::GROUP_NAMES[group] + std::to_string(style + 1); }

}  // namespace

// The order is the group number used across the wardrobe. The words are also the start of model
// and texture names and the "Name" values matched in the counts file, so a change here must be
// made in the resources too.
const char* const CWardrobeGUI::GROUP_NAMES[GROUPS] = {"access", "top", "bottom", "shoes"};
// Index 0 is the working texture and 1 to 8 are the variants of sectors 0 to 7, so the order must
// follow the wheel.
const char* const CWardrobeGUI::COLOUR_WORDS[WORDS] = {"n", "f", "s", "t", "fo", "fv", "sx", "sv", "e"};

const int CWardrobeGUI::PALETTE[STYLES][8][4] = {
    {{105, 11, 128, 128}, {128, 96, 14, 128}, {126, 5, 82, 128}, {127, 6, 117, 128},
     {92, 128, 7, 128}, {15, 68, 128, 128}, {0, 126, 95, 128}, {0, 115, 54, 128}},
    {{0, 73, 116, 128}, {54, 0, 100, 128}, {107, 2, 117, 128}, {128, 49, 117, 128},
     {128, 0, 71, 128}, {128, 4, 0, 128}, {128, 86, 0, 128}, {0, 108, 45, 128}},
    {{128, 82, 0, 128}, {0, 72, 100, 128}, {25, 52, 106, 128}, {86, 58, 128, 128},
     {109, 0, 112, 128}, {119, 0, 68, 128}, {128, 0, 3, 128}, {128, 44, 0, 128}},
    {{0, 12, 76, 128}, {84, 0, 88, 128}, {98, 0, 44, 128}, {102, 0, 3, 128},
     {98, 36, 0, 128}, {114, 73, 0, 128}, {0, 58, 37, 128}, {0, 79, 112, 128}}};

CWardrobeGUI::CWardrobeGUI() {
  MatrixIdentity(&m_mCamera);
  MatrixIdentity(&m_mIconRotation);
  // The highlighted item's spinning model; accessories are small and shown larger.
  for (int g = 0; g < GROUPS; ++g)
    for (int s = 0; s < STYLES; ++s) {
      const std::string name = ItemName(g, s) + "_icon";
      // An item without a model leaves its slot null, so each use of m_apIcon tests the pointer
      // first.
      if (!HasModel(name))
        continue;
      auto* icon = new CDressingCloth(name.c_str());
      if (g == 0)
        icon->GetModel()->m_vScale = QVec3(1.7f, 1.7f, 1.7f);
      m_apIcon[g * STYLES + s] = icon;
    }
  const char* const kHeaders[5] = {"top_top", "top_bottom", "top_shoes", "top_acc", "top_ok"};
  for (int i = 0; i < 5; ++i)
    m_pHeaders[i] = FindEffectTextureOrNull(kHeaders[i]);
  m_pBackground = FindEffectTextureOrNull("background");
  m_pArrowUp = FindEffectTextureOrNull("arrow_up");
  m_pArrowUpActive = FindEffectTextureOrNull("arrow_up_active");
  m_pArrowDown = FindEffectTextureOrNull("arrow_down");
  m_pArrowDownActive = FindEffectTextureOrNull("arrow_down_active");
  m_pColourWheel = FindEffectTextureOrNull("color_indicator");
  m_pArrowColour = FindEffectTextureOrNull("arrow_color");
  m_pSwitchGroup = FindSound("SwitchGroup");
  m_pSwitchItem = FindSound("SwitchItem");
  m_pWear = FindSound("Wear");
  m_pOK = FindSound("OK");
  // Two turning rings over the wheel (kept hidden), and the wheel with its arrow.
  const float x = m_vPanelPos.x, y = m_vPanelPos.y, w = m_fPanelWidth, h = m_fPanelHeight;
  for (CRotatingIndicator*& ring : m_pRotating)
    ring = new CRotatingIndicator(m_pColourWheel, x + 0.17f * h, y + 0.17f * w + 0.03515625f * w, 0.66f * w,
                                  0.66f * h, 0.35f, 10.0f, 0.5f);
  CTextureColorIndicator::SSetup wheel;
  wheel.wheel = m_pColourWheel;
  wheel.arrow = m_pArrowColour;
  wheel.wheelX = x, wheel.wheelY = y, wheel.wheelWidth = w, wheel.wheelHeight = h;
  // With the default panel (521, 112, 946 x 954) the arrow circles the point (975.1, 622.5) at a
  // radius of 257.6 layout units.
  wheel.arrowCentreX = x + 0.15f * w + 0.33f * w;
  wheel.arrowCentreY = y + 0.17f * h + 0.36515626f * h;
  wheel.arrowRadius = 0.27f * h;
  wheel.arrowWidth = 0.05f * w;
  wheel.arrowHeight = 0.05f * h;
  wheel.fadeTime = 0.35f;
  wheel.alphaFactor = 1.0f;
  m_pColourIndicator = new CTextureColorIndicator(wheel);
  for (int i = 0; i < 8; ++i)
    m_pColourIndicator->SetColour(i, PALETTE[0][i][0], PALETTE[0][i][1], PALETTE[0][i][2], PALETTE[0][i][3]);
  // The counts must come first, because LoadTextures sizes its lists from them.
  LoadTextureCounts();
  LoadTextures();
}

CWardrobeGUI::~CWardrobeGUI() {
  for (CRotatingIndicator* ring : m_pRotating)
    delete ring;
  delete m_pColourIndicator;
  for (CDressingCloth* icon : m_apIcon)
    delete icon;
}

void CWardrobeGUI::LoadTextureCounts() {
  // Cleared before the file is opened: if it can't be read, all counts are 0, the texture lists
  // stay empty and no colours are blended.
  std::memset(m_aiTextureCount, 0, sizeof m_aiTextureCount);
  CXMLDocument doc;
  if (!doc.LoadFile(kCountsFile, true))
    return;
  const CXMLTag* counts = doc.GetTag("TextureCounts");
  if (!counts)
    return;
  int group = 0;
  for (auto* node = counts->GetChildren().GetNext(nullptr); node; node = node->next) {
    const CXMLTag* child = node->item;
    const char* name = child->GetString("Name", "Unknown");
    for (int g = 0; g < GROUPS; ++g)
      if (std::strcmp(name, GROUP_NAMES[g]) == 0)
        group = g;
    const int kind = std::strcmp(child->GetString("Type", "Unknown"), "Normal") == 0 ? KIND_WORN : KIND_ICON;
    for (int s = 0; s < STYLES; ++s) {
      const std::string key = "Style" + std::to_string(s + 1) + "Count";
      // A count from the file sizes the tables: kept within 0..MAX_TEXTURES.
      const float count = child->GetFloat(key.c_str(), 0);
      // The limit is tested on the float, before the cast, so a huge value is not converted to an
      // int that can't hold it. 3.7 becomes 3, 40 becomes 16, and a negative value or NaN becomes
      // 0.
      m_aiTextureCount[group][s][kind] =
          count > 0 ? (count < MAX_TEXTURES ? static_cast<int>(count) : MAX_TEXTURES) : 0;
    }
  }
}

void CWardrobeGUI::LoadTextures() {
  // The remembered colours describe the textures found earlier. Without this reset,
  // ApplyItemColours could skip a freshly looked-up texture as already up to date.
  for (auto& styles : m_aIconColour)
    for (SAppliedColour& applied : styles)
      applied = {};
  for (int kind = 0; kind < 2; ++kind)
    for (int g = 0; g < GROUPS; ++g)
      for (int s = 0; s < STYLES; ++s)
        for (int word = 0; word < WORDS; ++word) {
          std::vector<CTexture*>& list = m_aTextures[kind][g][s][word];
          list.assign(static_cast<size_t>(m_aiTextureCount[g][s][kind]), nullptr);
          for (size_t i = 0; i < list.size(); ++i) {
            // Group 1, style 0, word 5, texture 0 gives "top1_fv0" for the worn kind and
            // "top1_icon_fv0" for the icon. A name that isn't found keeps its place as null, so
            // index i means the same texture in all nine words.
            const std::string name = ItemName(g, s) + (kind == KIND_WORN ? "_" : "_icon_") + COLOUR_WORDS[word] +
                                     std::to_string(i);
            list[i] = FindEffectTextureOrNull(name.c_str());
          }
        }
}

CTexture* CWardrobeGUI::GetTexture(int kind, int group, int style, int word, int i) const {
  if (kind < 0 || kind > 1 || group < 0 || group >= GROUPS || style < 0 || style >= STYLES || word < 0 ||
      word >= WORDS)
    return nullptr;
  const std::vector<CTexture*>& list = m_aTextures[kind][group][style][word];
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)] : nullptr;
}

void CWardrobeGUI::SetNPCs(const CDressingNPC* npcs, const COpinionTable* opinions) {
  m_pNPCs = npcs;
  m_Board.Setup(npcs, opinions);
}

void CWardrobeGUI::SetCamera(CFreeFlightCamera* camera) {
  m_pCamera = camera;
  if (camera) {
    m_vCameraPos = camera->GetPosition();
    m_mCamera = camera->GetOrientation();
  }
}

void CWardrobeGUI::SetOutfit(const SOutfitRecord* worn) {
  m_pOutfit = worn;
  m_Board.SetOutfit(worn);
}

void CWardrobeGUI::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  m_pLights = lights;
  QMatrix none;
  MatrixIdentity(&none);
  for (CDressingCloth* icon : m_apIcon)
    if (icon) {
      // The position and the unturned matrix hold until the next UpdateIcons, which sets both
      // again from the camera and the spin.
      icon->SetViewProjection(viewProjection, lights);
      icon->SetPosition(m_vIconPos);
      icon->SetRotation(none);
    }
}

void CWardrobeGUI::Play(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

void CWardrobeGUI::StepStyle(int direction) {
  int& style = m_aiStyle[m_iGroup];
  // The next style that may be worn; with none the style stays.
  for (int i = 1; i <= STYLES; ++i) {
    // Adding STYLES before the second remainder keeps the result in 0..3 when stepping down: from
    // style 0 with direction -1 the first candidate is (-1 + 4) % 4 = 3. The last round (i = 4)
    // comes back to the current style.
    const int candidate = ((style + direction * i) % STYLES + STYLES) % STYLES;
    const SOutfitRecord* record = m_pLuna ? m_pLuna->GetRecord(m_iGroup, candidate) : nullptr;
    if (record && record->available) {
      style = candidate;
      break;
    }
  }
  Play(m_pSwitchItem);
}

void CWardrobeGUI::UpdateColourWheel(bool* dragging) {
  *dragging = false;
  // While paused the cursor is left where it is and the wheel keeps its angle. The caller sees no
  // dragging and hides the indicator.
  if (g_bGamePaused == 1)
    return;
  const int width = g_Engine.rcClient.right - g_Engine.rcClient.left;
  const int height = g_Engine.rcClient.bottom - g_Engine.rcClient.top;
  const PLAT_POINT centre{width / 2, height / 2};
  // The frame of the press only centres the cursor. Measuring already here would turn the wheel by
  // the distance between the old cursor position and the centre.
  if (CKeyboard::IsPressed(kRightButton)) {
    SetCursorClientPos(centre.x, centre.y);
    g_MousePos = centre;
  } else if (CKeyboard::IsDown(kRightButton)) {
    // The offset from the centre is this frame's movement, as the cursor is put back each time. In
    // a client area 800 wide, 40 pixels to the right change the value by -0.05, which is 18
    // degrees. The width test avoids a division by zero.
    if (width > 0)
      m_fWheelValue -= static_cast<float>(g_MousePos.x - centre.x) / static_cast<float>(width);
    SetCursorClientPos(centre.x, centre.y);
    // The warp's own move message may come later: the next frame starts from the centre.
    g_MousePos = centre;
    *dragging = true;
  }
  // fmod keeps the sign, so the angle lies between -2 pi and 2 pi. Update brings it into the
  // positive range before it picks a sector.
  m_fWheelAngle = std::fmod(m_fWheelValue, 1.0f) * kTwoPi;
}

void CWardrobeGUI::UpdateGroupPosition() {
  m_iState = m_iPosition;
  // Positions start with the tops but groups with the accessories: position 0 is group 1, and
  // position 3 wraps to group 0.
  m_iGroup = (m_iPosition + 1) % GROUPS;
  const bool changing = m_pLuna && m_pLuna->IsChanging();
  // The indicator's state is the one left by the frame before, since it is shown or hidden further
  // down. Styles therefore can't be stepped during a change of clothes or while the wheel is
  // showing.
  const bool free = !changing && !m_pColourIndicator->IsShown();
  m_bUpActive = g_KeysDressing.PrevClothes->IsDown() && free;
  m_bDownActive = g_KeysDressing.NextClothes->IsDown() && free;
  if (g_KeysDressing.PrevClothes->IsReleased() && free)
    StepStyle(+1);
  if (g_KeysDressing.NextClothes->IsReleased() && free)
    StepStyle(-1);
  // Read after the style steps above, so a new style brings its own segment colours in the same
  // frame. The palette depends on the style alone, not on the group.
  const int(*palette)[4] = PALETTE[m_aiStyle[m_iGroup]];
  for (int i = 0; i < 8; ++i)
    m_pColourIndicator->SetColour(i, palette[i][0], palette[i][1], palette[i][2], palette[i][3]);
  bool dragging = false;
  UpdateColourWheel(&dragging);
  if (dragging) {
    m_pColourIndicator->Show();
  } else {
    for (CRotatingIndicator* ring : m_pRotating)
      ring->Hide();
    m_pColourIndicator->Hide();
  }
  if (g_KeysDressing.DressUp->IsPressed()) {
    Play(m_pWear);
    if (m_pLuna)
      m_pLuna->StartChange(m_iGroup, m_aiStyle[m_iGroup]);
  }
}

void CWardrobeGUI::Update(float frameDelta) {
  // Tested before the confirmed state, so this toggle can still bring the panel back to the first
  // position after "OK". Otherwise a confirmed panel returns at once, and the icon and the board
  // stand still as well.
  if (g_pPad && g_pPad->IsToggled(7)) {
    m_iState = 0;
    m_iPosition = 0;
  } else if (m_iState == STATE_CONFIRMED) {
    return;
  }
  // ScrollDown is called only on a key press and returns false while a scroll runs, so the sound
  // plays just when a new scroll starts.
  if (g_KeysDressing.NPCDown->IsPressed() && m_Board.ScrollDown())
    Play(m_pSwitchGroup);
  if (g_KeysDressing.NPCUp->IsPressed() && m_Board.ScrollUp())
    Play(m_pSwitchGroup);
  const bool changing = m_pLuna && m_pLuna->IsChanging();
  if (g_KeysDressing.PrevGroup->IsPressed() && !changing) {
    m_iPosition = m_iPosition == 0 ? 4 : m_iPosition - 1;
    Play(m_pSwitchGroup);
  }
  if (g_KeysDressing.NextGroup->IsPressed() && !changing) {
    m_iPosition = m_iPosition == 4 ? 0 : m_iPosition + 1;
    Play(m_pSwitchGroup);
  }
  // m_iGroup isn't touched at "OK": the group visited last stays selected, and its item remains
  // the one drawn and coloured below.
  if (m_iPosition == 4) {
    m_iState = STATE_OK;
    if (g_KeysDressing.DressUp->IsPressed()) {
      Play(m_pOK);
      m_iState = STATE_CONFIRMED;
    }
  } else {
    UpdateGroupPosition();
  }
  // The colour under the arrow, written into the catalogue record of the item shown.
  float angle = std::fmod(m_fWheelAngle, kTwoPi);
  if (angle < 0)
    angle += kTwoPi;
  // The blend falls from 1 to 0 across a sector. A wheel value of -0.05 gives an angle of -0.314,
  // wrapped to 5.969, which is 7.6 eighths: sector 7, blend 0.4.
  const float eighths = angle / (kWardrobeGUIPi / 4);
  m_iSector = static_cast<int>(std::floor(eighths));
  m_fBlend = 1 - (eighths - std::floor(eighths));
  if (m_iSector > 7) {  // a turn that rounded up to a whole one
    m_iSector = 0;
    m_fBlend = 1;
  }
  // Written in each frame that gets this far, not just while dragging, so an item stepped to takes
  // over the wheel's present colour in its record.
  if (m_pLuna)
    if (SOutfitRecord* record = m_pLuna->GetRecord(m_iGroup, m_aiStyle[m_iGroup])) {
      record->sector = m_iSector;
      record->blend = m_fBlend;
    }
  for (CRotatingIndicator* ring : m_pRotating)
    ring->Update();
  m_pColourIndicator->SetAngle(m_fWheelAngle);
  m_pColourIndicator->Update();
  UpdateIcons();
  m_Board.SetOutfit(m_pOutfit);
  // Comes last so that the board previews the group, style and colour settled in this frame.
  // m_iState tells it whether to use the worn outfit unchanged.
  m_Board.Update(frameDelta, m_iGroup, m_aiStyle[m_iGroup], m_iSector, m_fBlend, m_iState == STATE_OK);
}

void CWardrobeGUI::UpdateIcons() {
  // A fixed step a frame, not scaled by time.
  m_fSpinAngle = std::fmod(m_fSpinAngle - m_fSpinSpeed * 0.1f, kTwoPi);
  if (m_fSpinAngle < 0)
    m_fSpinAngle += kTwoPi;
  MatrixRotationZ(&m_mIconRotation, m_fSpinAngle);
  if (m_pCamera) {
    m_vCameraPos = m_pCamera->GetPosition();
    m_mCamera = m_pCamera->GetOrientation();
  }
  // The point (8.98, 100.93, 1.51) in the camera's frame: right, forward, up.
  const QMatrix& c = m_mCamera;
  m_vIconPos = QVec3(m_vCameraPos.x + 8.98f * c._11 + 100.93f * c._21 + 1.51f * c._31,
                     m_vCameraPos.y + 8.98f * c._12 + 100.93f * c._22 + 1.51f * c._32,
                     m_vCameraPos.z + 8.98f * c._13 + 100.93f * c._23 + 1.51f * c._33);
  QMatrix orientation = c;
  // The translation is cleared because the icon's place is set separately through SetPosition. The
  // spin is the left factor, so the model turns about its own z axis first and is then aligned
  // with the camera.
  orientation._41 = orientation._42 = orientation._43 = 0;
  QMatrix rotation;
  MatrixMultiply(&rotation, &m_mIconRotation, &orientation);
  for (CDressingCloth* icon : m_apIcon)
    if (icon) {
      icon->SetPosition(m_vIconPos);
      icon->SetRotation(rotation);
    }
}

CTexture* CWardrobeGUI::PanelHeader() const { return m_pHeaders[m_iPosition >= 0 && m_iPosition < 5 ? m_iPosition : 0]; }

void CWardrobeGUI::Render() {
  CScreenRect screen;
  screen.m_fSizeAnchorX = screen.m_fSizeAnchorY = 1;
  auto draw = [](CTexture* texture, const CScreenRect& rect) {
    if (texture)
      DrawScreenRect(texture, rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  };
  draw(m_pBackground, screen);
  draw(PanelHeader(), WardrobeRect(m_vPanelPos.x, m_vPanelPos.y, m_fPanelWidth, m_fPanelHeight));
  draw(m_bUpActive ? m_pArrowUpActive : m_pArrowUp,
       WardrobeRect(m_vArrowUpPos.x, m_vArrowUpPos.y, m_fArrowUpWidth, m_fArrowUpHeight));
  draw(m_bDownActive ? m_pArrowDownActive : m_pArrowDown,
       WardrobeRect(m_vArrowDownPos.x, m_vArrowDownPos.y, m_fArrowDownWidth, m_fArrowDownHeight));
  for (CRotatingIndicator* ring : m_pRotating)
    ring->Render();
  m_pColourIndicator->Render();
  // The board's gauges use masks that write destination alpha only, so the write mask and blending
  // are set to a known state before the board and the mask again after it. Depth testing is then
  // set for the icon, which is a real model.
  SetColorWriteMask(true, true, true, true);
  SetBlendAlpha();
  m_Board.Render();
  SetColorWriteMask(true, true, true, true);
  SetZBufferState(true, true);
  if (CDressingCloth* icon = m_apIcon[m_iGroup * STYLES + m_aiStyle[m_iGroup]])
    icon->Render();
  // The icon shows the wheel's colour from the next frame on.
  ApplyColours(false, false);
}

void CWardrobeGUI::ApplyItemColours(int kind, int group, int style, int sector, float blend) {
  if (group < 0 || group >= GROUPS || style < 0 || style >= STYLES)
    return;
  // A sector from a damaged save still names two of the eight variants.
  const int k = (sector % 8 + 8) % 8;
  // The icons' colours are applied every frame: their textures are rewritten (two
  // read back, one sent) only when the colour differs from the one they hold.
  SAppliedColour& applied = m_aIconColour[group][style];
  if (kind == KIND_ICON) {
    if (applied.valid && applied.sector == k && applied.blend == blend)
      return;
    // Noted before the textures are looked up, so an item with missing textures isn't tried again
    // until its colour changes. Worn textures have no such record and are rewritten on each call.
    applied = {true, k, blend};
  }
  // Sector 2 blends words 3 and 4 ("t" and "fo"). Sector 7 closes the circle with words 8 and 1
  // ("e" and "f"), as word 0 is the target and must not serve as a source.
  const int a = k + 1, b = k + 2 > 8 ? 1 : k + 2;
  for (int i = 0; i < m_aiTextureCount[group][style][kind]; ++i) {
    CTexture* target = GetTexture(kind, group, style, 0, i);
    CTexture* first = GetTexture(kind, group, style, a, i);
    CTexture* second = GetTexture(kind, group, style, b, i);
    // All three textures are needed; if one is missing, the working texture keeps its present
    // contents.
    if (target && first && second)
      LerpTextures(target, first, second, blend);
  }
}

void CWardrobeGUI::ApplyColours(bool worn, bool allGroups) {
  const int kind = worn ? KIND_WORN : KIND_ICON;
  if (allGroups) {
    // This path reads the stored dressing record, not the panel's selection, so the wheel has no
    // direct effect on it.
    SOutfitRecord outfit[GROUPS];
    GetDressingState().ReadOutfit(outfit);
    for (const SOutfitRecord& r : outfit)
      ApplyItemColours(kind, r.group, r.style, r.sector, r.blend);
    return;
  }
  const int style = m_aiStyle[m_iGroup];
  const SOutfitRecord* record = m_pLuna ? m_pLuna->GetRecord(m_iGroup, style) : nullptr;
  // Update stores the wheel's blend in this record together with its sector, so after an update
  // the two belong together. Without a record the wheel's own blend is used.
  ApplyItemColours(kind, m_iGroup, style, m_iSector, record ? record->blend : m_fBlend);
}
