// The picture gallery of the main menu.
#include "game/CSubMenuGallery.h"

#include <strings.h>

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/FullScreenRect.h"
#include "game/MainWindowProc.h"
#include "resources/xml.h"

namespace {
// Pages through a fixed set of bonus pictures, each locked, shown as a thumbnail or opened to fill
// the view. The page owns the pictures and the index, and each picture keeps its own viewing and
// hover state. Render works out the hover that the picture's next Update uses to accept a click.
// An open picture takes over the page: IsViewing stops paging, makes OnBack refuse to leave, and
// hides the frame, arrows and header.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Thumbnail windows (u, v, du, dv) by position.
const float kThumbWindows[CSubMenuGallery::PICTURE_COUNT][4] = {{0.18125f, 0.15f, 0.453125f, 0.525f},
                                                                {0.0703125f, 0.3270833f, 0.453125f, 0.525f},
                                                                {0.1390625f, 0.0f, 0.453125f, 0.525f},
                                                                {0.0953125f, 0.1854167f, 0.453125f, 0.525f},
                                                                {0.1390625f, 0.0645833f, 0.453125f, 0.525f}};

CScreenRect LayoutRectSubMenuGallery(float x, float y, float w, float h) {
  CScreenRect rect;
  rect.Init(x, y, w, h);
  return rect;
}

bool IsPressedSubMenuGallery(const CKeyAction* action) { return action && action->IsPressed(); }

// One half of the full view: a third of a screen height wider than tall, hung on
// the top centre, the whole screen high.
CScreenRect HalfViewRect(float offsetX) {
  // With offset -1.3333 the left half ends where the right half, at offset 0, begins. At an aspect
  // ratio of 1.3333 its left edge is at 0.5 - 1.3333 / (2 * 1.3333) = 0, the screen's edge.
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fOffsetX = offsetX;
  rect.m_fSizeAnchorY = 1.0f;
  rect.m_fWidth = 1.3333f;
  return rect;
}
}  // namespace

// ---- one picture

CSubMenuGallery::CPicture::CPicture(int position, const char* name, const char* hint, const char* texture) {
  m_strName.assign(name ? name : "Unknown", 0, NAME_LENGTH);
  m_strHint.assign(CPhraseManager::GetInstance()->GetPhrase(hint ? hint : "Unknown"), 0, HINT_LENGTH);
  // The lock is copied at construction, and Update and Render work from the copy.
  m_bLocked = CGameData::GetInstance()->GetBonusLock(position) != 0;
  const std::string base = texture ? texture : "Unknown";
  // One base name gives three textures: the thumbnail under the name itself and the two halves of
  // the full view with "1" and "2" appended.
  m_pThumb = FindMenuTexture(base.c_str());
  m_pLeftHalf = FindMenuTexture((base + "1").c_str());
  m_pRightHalf = FindMenuTexture((base + "2").c_str());
  m_pLocked = FindMenuTexture("Locked");
  m_PlacardRect.Init(174, 103, 296, 263);
  m_ThumbRect.Init(178, 109, 283, 250);
  for (int i = 0; i < 4; ++i)
    m_afUV[i] = kThumbWindows[position][i];
}

void CSubMenuGallery::CPicture::Update() {
  // Read once so that opening and closing judge the same key state.
  const bool select = IsPressedSubMenuGallery(g_KeysMenu.Select);
  // Opening and closing are branches of one test, so a single press can't do both in the same
  // pass. A locked picture takes neither branch.
  if (!m_bLocked && !m_bViewing) {
    // Select opens the picture wherever the mouse is, while a click counts only over the
    // thumbnail.
    if (select || (m_bHover && CKeyboard::IsPressed(kLeftButton)))
      m_bViewing = true;
  } else if (m_bViewing) {
    if (select || IsPressedSubMenuGallery(g_KeysMenu.Escape) || CKeyboard::IsPressed(kLeftButton) ||
        CKeyboard::IsPressed(kRightButton))
      m_bViewing = false;
  }
}

void CSubMenuGallery::CPicture::Render(CMyFont* font) {
  // A locked picture leaves this false. The other two states set it again below, after drawing.
  m_bHover = false;
  if (m_bLocked) {
    DrawScreenRect(m_pLocked, m_PlacardRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    DrawScreenBand(2136.0f, 32.0f, 32, 20, 85, 64);
    if (font) {
      font->ResetBatch();
      font->m_iAlignH = 1;
      font->m_iAlignV = 1;
      font->SetSize(16.0f);
      font->SetColor(128, 128, 128, 128);
      font->m_fPenX = 2048.0f;
      font->m_fPenY = 2136.0f;
      font->Printf("%s", m_strHint.c_str());
      font->Render(false);
    }
  } else if (m_bViewing) {
    SetBlendAlpha();
    g_Sprite2D.BeginColored();
    // Black covers the whole screen first, because on a wide screen the two halves don't reach the
    // sides.
    AddFullScreenRect(g_Sprite2D, 1.0f, 0, 0, 0, 128);
    g_Sprite2D.Draw();
    DrawScreenRectFlipped(m_pLeftHalf, HalfViewRect(-1.3333f), 128, 128, 128, 128, 0, 0, 1, 1, 0);
    DrawScreenRectFlipped(m_pRightHalf, HalfViewRect(0.0f), 128, 128, 128, 128, 0, 0, 1, 1, 0);
    m_bHover = true;
  } else {
    DrawScreenRect(m_pThumb, m_ThumbRect, 128, 128, 128, 128, m_afUV[0], m_afUV[1], m_afUV[2], m_afUV[3], true,
                   false);
    // The test uses the same rectangle as the drawn thumbnail, so the clickable area and the image
    // agree.
    m_bHover = IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_ThumbRect);
  }
}

// ---- the page

CSubMenuGallery::CSubMenuGallery(CMenuSound* sounds, const CXMLTag* element) : CBetterSubMenu(element, sounds) {
  // The arrows share their textures; the right one runs its window from 1 by -1, which mirrors the
  // image.
  m_pLeft = std::make_unique<CMenuItem>("arrow1", "arrow2", "larrow", LayoutRectSubMenuGallery(126, 213, 32, 32), 0, 0, 1, 1);
  m_pRight = std::make_unique<CMenuItem>("arrow1", "arrow2", "rarrow", LayoutRectSubMenuGallery(481, 213, 32, 32), 1, 0, -1, 1);
  m_FrameRect.Init(152, 77, 337, 298);
  m_pFrame = FindMenuTexture("Cloudy_Borders");
  const CXMLTag* button = FindMenuElementById(element, "ViewPicture");
  m_pViewLayout = std::make_unique<CGuiLayout>(ReadGuiLayout(button, 512.0f, 128.0f));
  m_pViewButton = FindMenuTexture(button->GetString("MainTex", "Unknown"));
  CXMLDocument document;
  const CXMLTag* root =
      document.LoadFile("MainMenu\\Config\\bonus.xml", true) ? document.GetTag("Images") : nullptr;
  // Without the file every position stays null, and the page still works with its arrows and
  // frame.
  if (!root)
    return;
  int count = 0;
  for (auto* node = root->GetChildren().GetNext(nullptr); node && count < PICTURE_COUNT; node = node->next) {
    const CXMLTag* tag = node->item;
    // Other elements don't use up a position, so the order of the "Image" elements alone decides
    // which lock and thumbnail window a picture gets.
    if (strcasecmp(tag->GetName(), "Image") != 0)
      continue;
    m_apPictures[count] = std::make_unique<CPicture>(count, tag->GetString("Name", "Unknown"),
                                                     tag->GetString("Hint", "Unknown"),
                                                     tag->GetString("Texture", "Unknown"));
    ++count;
  }
}

CSubMenuGallery::~CSubMenuGallery() = default;

// Returns null for an index out of range as well as for an empty position.
CSubMenuGallery::CPicture* CSubMenuGallery::GetPicture(int index) const {
  return index >= 0 && index < PICTURE_COUNT ? m_apPictures[index].get() : nullptr;
}

// An empty position counts as not viewing, so the page can be paged and left from there.
bool CSubMenuGallery::IsViewing() const {
  const CPicture* picture = GetPicture(m_iIndex);
  return picture && picture->IsViewing();
}

// While a picture is open, -1 keeps the page in place, so the Escape that closes the picture
// doesn't also leave the gallery.
int CSubMenuGallery::OnBack() { return IsViewing() ? -1 : 0; }

int CSubMenuGallery::GetHintType() { return IsViewing() ? 0 : 3; }

int CSubMenuGallery::GetButtonAlpha(float phase) {
  // The shift of three quarters of a turn starts the pulse at its lowest point: phase 0 gives 64,
  // 0.25 about 96 and 0.5 about 128.
  return 64 + static_cast<int>(32.0f * (std::sin(6.2831853f * phase + 4.712389f) + 1.0f));
}

void CSubMenuGallery::Navigate() {
  // The index must not change while a picture is open, or another picture would take its place
  // without the first being closed.
  if (IsViewing())
    return;
  const bool leftClick = IsMenuItemClicked(m_pLeft.get());
  const bool rightClick = IsMenuItemClicked(m_pRight.get());
  if (IsPressedSubMenuGallery(g_KeysMenu.Left) || leftClick)
    --m_iIndex;
  else if (IsPressedSubMenuGallery(g_KeysMenu.Right) || rightClick)
    ++m_iIndex;
  // Wraps over all positions, including empty ones: one past the last becomes 0 and -1 becomes the
  // last.
  if (m_iIndex > PICTURE_COUNT - 1)
    m_iIndex = 0;
  else if (m_iIndex < 0)
    m_iIndex = PICTURE_COUNT - 1;
}

int CSubMenuGallery::Update(const CFrameTime* frame) {
  HighlightPageArrows(m_pLeft.get(), m_pRight.get());
  // This comes before the picture's update, which may close the view. In the other order OnBack
  // would already see a closed picture during the same key press.
  const int result = CSubMenu::Update(frame);
  Navigate();
  // Runs after Navigate, so it is the newly chosen picture that gets the input of this pass.
  if (CPicture* picture = GetPicture(m_iIndex))
    picture->Update();
  m_fPhase += frame ? frame->dt : 0.0f;
  // Keeps the fraction only, so the phase stays from 0 up to 1 and doesn't lose precision with
  // time. The pulse has the same alpha at both ends, so the wrap doesn't show.
  m_fPhase -= std::floor(m_fPhase);
  m_pLeft->Update(frame);
  m_pRight->Update(frame);
  if (result != -1 && result != -2)
    ResetSelection();
  return result;
}

void CSubMenuGallery::Render(CMyFont* font) {
  // An empty position shows only the frame and the arrows.
  CPicture* picture = GetPicture(m_iIndex);
  // Drawn before the frame so that the frame's border lies over the edge of the thumbnail or
  // placard.
  if (picture)
    picture->Render(font);
  if (!IsViewing()) {
    DrawScreenRect(m_pFrame, m_FrameRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    m_pLeft->Render(font);
    m_pRight->Render(font);
    // The view button pulses only where it can act: not for a locked picture or an empty position.
    if (picture && !picture->IsLocked()) {
      const CGuiLayout& b = *m_pViewLayout;
      DrawScreenRect(m_pViewButton, b.rect, 128, 128, 128, GetButtonAlpha(m_fPhase), b.u, b.v, b.du, b.dv, true,
                     false);
    }
    DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                   m_Header.dv, true, false);
  }
  CSubMenu::Render(font);
}
