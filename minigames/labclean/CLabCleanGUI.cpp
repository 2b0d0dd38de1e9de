/*
 * Loads the display's layout and textures, then draws either the pie clock or two number boxes,
 * and always the dirty tile counter. Load decides between the two forms, and Render tells them
 * apart by whether both boxes exist. The shared values reach the boxes only through Update, while
 * the counter reads them directly when drawn. Element indices tie the layout names, the textures
 * and the drawing code together.
 */
#include "minigames/labclean/CLabCleanGUI.h"

#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "game/CScoreIndicator.h"
#include "game/GameServices.h"
#include "effects/EffectSupport.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {
// Indexed by the element enum, like kElementNames below; a new or moved element has to change in
// the enum and in both lists.
const char* const kElementTextures[CLabCleanGUI::EL_COUNT] = {"clock",   "clock_pizza", "gui-num",
                                                             "dirty_tiles", "gui-num", "gui-num"};
}  // namespace

const char* const CLabCleanGUI::kElementNames[EL_COUNT] = {
    "clock", "clock_pizza", "clock_number", "dirty_tiles", "total_dirty_tiles_number", "dirty_tiles_left_number"};

// Constructor and destructor are defined here because the header only declares CNumberDisplay, and
// the unique_ptr members need the full type to delete it.
CLabCleanGUI::CLabCleanGUI() = default;
CLabCleanGUI::~CLabCleanGUI() = default;

// Elements are reset first, so a missing file or tag leaves them at zero size and position. The
// reset also drops the texture pointers, which is why Load looks the textures up afterwards.
void CLabCleanGUI::LoadLayout() {
  for (CElement& element : m_Elements)
    element = CElement{};
  CXMLDocument doc;
  if (!doc.LoadFile(kLayoutFile, true))
    return;
  const CXMLTag* top = doc.GetTag("GUIParameters");
  if (!top)
    return;
  for (auto* node = top->GetChildren().GetNext(nullptr); node; node = node->next) {
    const CXMLTag* entry = node->item;
    // An entry without a name becomes "Unknown", matches no element and is ignored. If a name
    // occurs twice, the later entry wins.
    const char* name = entry->GetString("Name", "Unknown");
    for (int i = 0; i < EL_COUNT; ++i) {
      if (std::strcmp(name, kElementNames[i]) != 0)
        continue;
      CElement& element = m_Elements[i];
      QVec3 position;
      entry->GetVec3(&position, "Position", QVec3(0, 0, 0));
      element.x = position.x;
      element.y = position.y;
      element.z = position.z;
      element.width = entry->GetFloat("Width", 0);
      element.height = entry->GetFloat("Height", 0);
      for (uint8_t& c : element.color)
        c = 128;
    }
  }
}

void CLabCleanGUI::Load(bool fromMainMenu) {
  LoadLayout();
  for (int i = 0; i < EL_COUNT; ++i)
    m_Elements[i].texture = FindEffectTextureOrNull(kElementTextures[i]);
  m_Clock.Load(nullptr, nullptr);
  m_Clock.SetPosition(m_Elements[EL_CLOCK].x, m_Elements[EL_CLOCK].y, m_fUnit);
  m_Clock.SetTimeScale(kTimeScale);
  // Old boxes are dropped before the early return, so a later load for a story visit does not keep
  // the boxes of a scored game.
  m_pBonusBox.reset();
  m_pMoneyBox.reset();
  if (!fromMainMenu)
    return;
  CScreenRect box;
  box.Init(IsWidescreen() ? -88.0f : 17.0f, 38, 177, 76);
  // The digits take a part of the box: 70.8 x 38, starting 88.5 to the right of and 19 below the
  // box's own offsets.
  CScreenRect digits = box;
  digits.m_fWidth = box.m_fWidth * 0.4f;
  digits.m_fHeight = box.m_fHeight * 0.5f;
  digits.m_fOffsetX += box.m_fWidth * 0.5f;
  digits.m_fOffsetY += box.m_fHeight * 0.25f;
  m_pMoneyBox = std::make_unique<CNumberDisplay>("Time-Money", "gui-num", box, digits, 4);
  // The bonus box: the same box centred on the screen's middle.
  const float shift = -box.m_fWidth / 2 - box.m_fOffsetX;
  box.m_fOffsetX += shift;
  digits.m_fOffsetX += shift;
  m_pBonusBox = std::make_unique<CNumberDisplay>("bonus_bg", "gui-num", box, digits, 4);
}

void CLabCleanGUI::Unload() {
  m_pBonusBox.reset();
  m_pMoneyBox.reset();
  m_Clock.Unload();
}

void CLabCleanGUI::Update(float dt) {
  m_Clock.Update(dt);
  if (m_pBonusBox && m_pMoneyBox) {
    m_pBonusBox->m_iValue = m_Values.total;
    m_pMoneyBox->m_iValue = m_Values.bonus;
  }
}

void CLabCleanGUI::Render() {
  if (m_pBonusBox && m_pMoneyBox) {
    m_pBonusBox->Render();
    m_pMoneyBox->Render();
  } else {
    m_Clock.Render();
  }
  DrawCounter();
}

// Returns how many rects were filled, and rects[1] is left alone for a single digit. For 47 both
// digits, 4 and 7, go into the layout of the pair.
int CLabCleanGUI::GetCounterRects(int element, int number, CScreenRect rects[2]) const {
  const CElement& e = m_Elements[element];
  const float s = e.height;
  const CPieClock::CDigits& digits = m_Clock.GetDigits();
  if (number < 10) {
    digits.GetDigitRect(e.x, e.y, s, &rects[0], false);
    return 1;
  }
  digits.GetDigitPairRects(e.x, e.y, s, &rects[0], &rects[1], number / 10 % 10, number % 10, false);
  return 2;
}

void CLabCleanGUI::DrawNumber(int element, int number, int alpha) {
  CScreenRect rects[2];
  const int cells = GetCounterRects(element, number, rects);
  CTexture* texture = m_Elements[element].texture;
  if (cells == 1) {
    CPieClock::CDigits::DrawDigit(texture, rects[0], number, alpha);
  } else {
    CPieClock::CDigits::DrawDigit(texture, rects[0], number / 10, alpha);
    CPieClock::CDigits::DrawDigit(texture, rects[1], number % 10, alpha);
  }
}

void CLabCleanGUI::DrawCounter() {
  const CElement& picture = m_Elements[EL_DIRTY_TILES];
  if (picture.texture) {
    CScreenRect rect;
    rect.m_fAnchorX = 1;
    rect.m_fAnchorY = 0;
    // Layout units are scaled by m_fUnit, and x is measured from 657: with the default unit, x =
    // 529 gives -128 / 256 = -0.5 from the anchor.
    rect.m_fOffsetX = (picture.x - 657) * m_fUnit;
    rect.m_fOffsetY = picture.y * m_fUnit;
    rect.m_fWidth = picture.width * m_fUnit;
    rect.m_fHeight = picture.height * m_fUnit;
    DrawScreenRectFlipped(picture.texture, rect, 128, 128, 128, 128, 0, 0, 1, 1, 0);
  }
  // Both numbers are drawn even if the picture's texture is missing. The lower alpha makes the
  // total fainter than the count of tiles left.
  DrawNumber(EL_LEFT_NUMBER, m_Values.dirtyLeft, 128);
  DrawNumber(EL_TOTAL_NUMBER, m_Values.dirtyAll, 90);
}
