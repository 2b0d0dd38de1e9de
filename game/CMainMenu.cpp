// The main menu mode.
#include "game/CMainMenu.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CExitScreen.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CMenuItem.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/CSubMenuCharacters.h"
#include "game/CSubMenuCredits.h"
#include "game/CSubMenuGallery.h"
#include "game/CSubMenuGames.h"
#include "game/CSubMenuOptions.h"
#include "game/CSubMenuPages.h"
#include "game/CSubMenuSaveLoad.h"
#include "game/GameServices.h"
#include "game/MousePointer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {
// Loading fetches the resource lists, looks up the shared textures by name and builds the pages
// from the menu file of the chosen language. Each frame the current page is updated first, and the
// number it returns drives the page switch; rendering then layers picture, squares, page, hint and
// pointer. Page numbers are fixed in the code: the background table, the page factory, the
// switching rules and the drawing exceptions all rely on them, so a page cannot be renumbered in
// one place alone. The current index and the current page pointer can differ for a while, until
// the next activation looks the page up again.
const char* const kLists[2] = {"MainMenu\\Config\\res_m.xml", "MainMenu\\Config\\res.xml"};
const char* const kBackNames[10] = {"back",  "back_w",  "back2", "back2_w", "back3",
                                    "back3_w", "back4", "back4_w", "back5", "back5_w"};
// The background of each page: index into kBackNames of its 4:3 picture.
const int kPageBackground[CMainMenu::PAGE_COUNT] = {0, 2, 0, 2, 2, 8, 0, 4, 6, 2};
constexpr float kTwoPi = 6.28318531f;
}  // namespace

void GetSpinningQuadCorners(float x, float y, float out[4][2]) {
  // The four corners are the spinner vector turned in steps of 90 degrees, with the horizontal
  // part stretched by 1.40625. For (170, 0) they are (2048, 1878), (2287.06, 2048), (2048, 2218)
  // and (1808.94, 2048).
  const float k = 1.40625f;
  out[0][0] = 2048.0f + k * y;
  out[0][1] = 2048.0f - x;
  out[1][0] = 2048.0f + k * x;
  out[1][1] = 2048.0f + y;
  out[2][0] = 2048.0f - k * y;
  out[2][1] = 2048.0f + x;
  out[3][0] = 2048.0f - k * x;
  out[3][1] = 2048.0f - y;
}

void DrawSpinningQuad(CTexture* texture, float x, float y, int r, int g, int b, int a) {
  float p[4][2];
  GetSpinningQuadCorners(x, y, p);
  static const float kUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  // Two triangles share the diagonal from corner 0 to corner 2. Each corner keeps its own texture
  // coordinate, so the picture turns with the square.
  static const int kOrder[6] = {0, 1, 2, 2, 3, 0};
  SetBlendAlpha();
  g_Triangle2D.Begin(texture, false);
  for (int i : kOrder)
    g_Triangle2D.AddVertex(kUV[i][0], kUV[i][1], p[i][0], p[i][1], 1.0f, r, g, b, a);
  g_Triangle2D.DrawList();
}

CMainMenu::CMainMenu() = default;

CMainMenu::~CMainMenu() {
  if (m_bLoaded)
    Unload();
}

void CMainMenu::SetRememberedId(const char* id) {
  // The buffer holds 30 bytes, so a longer id is cut to 29 characters; null becomes an empty
  // string.
  std::snprintf(m_szRemembered, sizeof m_szRemembered, "%s", id ? id : "");
}

CTexture* CMainMenu::GetTextureByName(const char* name) const { return FindMenuTexture(name); }

bool CMainMenu::Load() {
  auto* screen = new CQWLoadScreen("MainMenu", false);
  // The counters and the global pointer are set before Start, because from then on the screen
  // draws from its own thread.
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  LoadContent();
  EndLoadScreen();
  FinishLoad();
  return m_bLoaded;
}

bool CMainMenu::LoadWithoutLoadScreen() {
  LoadContent();
  FinishLoad();
  return m_bLoaded;
}

void CMainMenu::LoadContent() {
  g_pResManager->LoadList(kLists[0]);
  m_FrameTime = CFrameTime{};
  m_pBackground = nullptr;
  m_bLoaded = g_pResManager->LoadList(kLists[1]);
  if (m_bLoaded) {
    for (int i = 0; i < 10; ++i)
      m_apBack[i] = FindMenuTexture(kBackNames[i]);
    m_pSpinner = FindMenuTexture("back1anm");
    m_pCursor = FindMenuTexture("Cursor");
    m_pHeader = FindMenuTexture("Main_Header");
    // The first four pictures, the spinner and the header are required. The remaining pictures and
    // the cursor may be missing without failing the load. When a required one is missing the fonts
    // and sounds are still created, but no pages are.
    m_bLoaded = m_apBack[0] && m_apBack[1] && m_apBack[2] && m_apBack[3] && m_pSpinner && m_pHeader;
    m_pHintFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    AddKeyGlyphsToFont(m_pHintFont.get(), 7);
    m_pHintFont->SetSize(12.0f);
    m_pTextFont = std::make_unique<CMyFont>("Fonts\\MyriadPro.fnt");
    m_pSounds = std::make_unique<CMenuSound>();
  }
  if (m_bLoaded) {
    char file[256];
    // The suffix comes from the language index, so the language must be chosen before this mode
    // loads. If the file cannot be read or has no "Menus" tag, every page slot stays null and the
    // load still counts as successful.
    std::snprintf(file, sizeof file, "%s%s%s", "MainMenu\\Config\\menuitems",
                  CGameData::GetInstance()->GetLanguageSuffix(), ".xml");
    SetMenuFileName(file);
    CXMLDocument document;
    const CXMLTag* menus = document.LoadFile(file, true) ? document.GetTag("Menus") : nullptr;
    if (menus) {
      int counter = 0;
      // By position: child n is page n. A page not built leaves its slot null and
      // the next child still goes to the next page.
      for (auto* node = menus->GetChildren().GetNext(nullptr); node && counter < PAGE_COUNT; node = node->next) {
        m_apPages[counter] = CreateSubMenu(counter, m_pSounds.get(), node->item);
        ++counter;
      }
    }
  }
}

void CMainMenu::FinishLoad() {
  if (CDebugConsole* console = GetDebugConsole())
    console->Load(20.0f, "Fonts\\console.fnt");
  g_pModalExitScreen = new CModalExitScreen(this);
}

void CMainMenu::Unload() {
  if (CDebugConsole* console = GetDebugConsole())
    console->Unload();
  RemoveAllObjects();
  m_pSounds.reset();
  m_pHintFont.reset();
  m_pTextFont.reset();
  // The textures were looked up, not created, so the pointers are just cleared here; the lists are
  // unloaded further down, after the pages are deleted.
  for (CTexture*& texture : m_apBack)
    texture = nullptr;
  m_pSpinner = m_pCursor = m_pHeader = m_pBackground = nullptr;
  for (CSubMenu*& page : m_apPages) {
    delete page;
    page = nullptr;
  }
  m_pCurrent = nullptr;
  delete g_pModalExitScreen;
  g_pModalExitScreen = nullptr;
  if (g_pResManager) {
    g_pResManager->UnloadList(kLists[0]);
    g_pResManager->UnloadList(kLists[1]);
  }
  // Clearing the flag keeps the destructor from unloading a second time.
  m_bLoaded = false;
}

void CMainMenu::RemoveAllObjects() { m_Objects.RemoveAll(); }

// The class is chosen by position alone, so the order of the elements in the menu file must match
// these cases.
CSubMenu* CMainMenu::CreateSubMenu(int index, CMenuSound* sounds, const CXMLTag* element) {
  switch (index) {
    case 0: return new CSubMenuMain(sounds, element);
    case 1: return new CSubMenuCredits(sounds, element);
    case 2: return new CSubMenuGame(sounds, element);
    case 3: return new CSubMenuOptions(sounds, element);
    case 4: return new CSubMenuLoad(sounds, element);
    case 5: return new CSubMenuChapters(sounds, element);
    case 6: return new CSubMenuDifficulty(sounds, element);
    case 7: return new CSubMenuGallery(sounds, element);
    case 8: return new CSubMenuCharacters(sounds, element);
    case 9: return new CSubMenuTutorials(sounds, element);
    default: return nullptr;
  }
}

void CMainMenu::SetBackground(int index, bool widescreen) {
  // The wide version of a picture directly follows its 4:3 version: page 5 maps to 8, "back5", and
  // in widescreen to 9, "back5_w". An index out of range keeps the current picture.
  if (index >= 0 && index < PAGE_COUNT)
    m_pBackground = m_apBack[kPageBackground[index] + (widescreen ? 1 : 0)];
  m_bWidescreen = IsWidescreen();
}

bool CMainMenu::Activate() {
  // The page is looked up afresh because a mode switch may have changed the index without touching
  // the pointer.
  m_pCurrent = GetSubMenu(m_iCurrent);
  // These two pages reopen on the entry that was selected when the mode was left.
  if ((m_iCurrent == 5 || m_iCurrent == 9) && m_pCurrent)
    m_pCurrent->SelectById(m_szRemembered);
  if (m_pCurrent)
    m_pCurrent->WatchPointerFromHere();
  SetBackground(m_iCurrent, IsWidescreen());
  // Restarting the clock also puts the squares back to their starting angles.
  m_FrameTime = CFrameTime{};
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\menu", 0);
  return true;
}

void CMainMenu::SelectSubMenu(int index) {
  if (index == -1)
    return;
  if (index == -2) {
    // Only the index moves here: page 6 will reopen as page 2 and page 4 as page 0, while other
    // pages reopen as themselves. The page on screen stays current until Activate runs again.
    if (m_iCurrent == 6)
      m_iCurrent = 2;
    else if (m_iCurrent == 4)
      m_iCurrent = 0;
    return;
  }
  CSubMenu* page = GetSubMenu(index);
  // A page that was not built, or is already open, ends the switch before anything changes, so
  // game data is not loaded for it either.
  if (!page || page == m_pCurrent)
    return;
  // A result of 1 keeps the player on the current page.
  if (index == 4 && CGameData::GetInstance()->Load(false) == 1)
    return;
  SetBackground(index, IsWidescreen());
  m_pCurrent = page;
  m_iCurrent = index;
  page->WatchPointerFromHere();
  // The cast relies on CreateSubMenu having put the options page in slot 3. The snapshot is taken
  // anew each time the page is entered from another one.
  if (index == 3)
    static_cast<CSubMenuOptions*>(page)->TakeSnapshot();
}

void CMainMenu::Update() {
  m_FrameTime.dt = GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  const float a1 = kTwoPi * m_FrameTime.time / m_fSpinPeriod;
  // Time enters with a minus sign, so the second square turns against the first. With a period of
  // 30 seconds they start at 0 and 240 degrees, and after 7.5 seconds stand at 90 and 150.
  const float a2 = kTwoPi * (20.0f - m_FrameTime.time) / m_fSpinPeriod;
  m_afSpinner[0][0] = 170.0f * std::cos(a1);
  m_afSpinner[0][1] = 170.0f * std::sin(a1);
  m_afSpinner[1][0] = 170.0f * std::cos(a2);
  m_afSpinner[1][1] = 170.0f * std::sin(a2);
  CDebugConsole* console = GetDebugConsole();
  if (g_pPad && g_pPad->IsDown(11) && g_pPad->IsToggled(11) && console)
    console->SetActive(!console->IsActive());
  if (m_pCurrent) {
    const int result = m_pCurrent->Update(&m_FrameTime);
    if (IsWidescreen() != m_bWidescreen) {
      m_bWidescreen = IsWidescreen();
      m_pBackground = m_apBack[m_bWidescreen ? 3 : 2];
    }
    // The id is saved before the mode is left, for Activate to select when it returns.
    if (result == -2)
      SetRememberedId(m_pCurrent->GetSelectedId());
    SelectSubMenu(result);
  }
  if (console)
    console->Update(m_FrameTime.dt);
}

void CMainMenu::DrawBackground() {
  CScreenRect full;
  full.m_fSizeAnchorX = 1;
  full.m_fSizeAnchorY = 1;
  // An opaque picture over the whole screen looks the same blended or not; without
  // blending the rasterizer need not read the screen back under it.
  const bool opaque = m_pBackground && m_pBackground->IsOpaque();
  if (opaque)
    DisableAlphaBlend();
  DrawScreenRect(m_pBackground, full, 128, 128, 128, 128, 0, 0, 1, 1, !opaque, false);
  if (opaque)
    SetBlendAlpha();  // what the layers drawn after it expect, as after a blended picture
  // The header belongs to the first picture and its wide version, which pages 0, 2 and 6 use. The
  // null test matters because a missing background would otherwise equal an empty slot.
  if (m_pBackground && (m_pBackground == m_apBack[0] || m_pBackground == m_apBack[1])) {
    CScreenRect header;
    header.m_fAnchorX = 0.5f;
    // The offset is minus half the width, which centres the header on the anchor.
    header.m_fOffsetX = -0.9104167f;
    header.m_fOffsetY = 0.1041667f;
    header.m_fWidth = 1.8208334f;
    header.m_fHeight = 0.5583333f;
    DrawScreenRect(m_pHeader, header, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  }
}

void CMainMenu::DrawSpinners() {
  // These are the three pages with a picture of their own that no other page shares.
  if (m_iCurrent == 5 || m_iCurrent == 7 || m_iCurrent == 8)
    return;
  for (const auto& spinner : m_afSpinner)
    DrawSpinningQuad(m_pSpinner, spinner[0], spinner[1], 128, 128, 128, 128);
}

void CMainMenu::DrawBackHint() {
  if (!m_pCurrent || !m_pHintFont)
    return;
  const int type = m_pCurrent->GetHintType();
  // Only hint types 2 to 4 show the text; other pages draw nothing here.
  if (type < 2 || type > 4)
    return;
  const char* text = CPhraseManager::GetInstance() ? CPhraseManager::GetInstance()->GetPhrase("goback") : nullptr;
  if (!text)
    return;
  CMyFont* font = m_pHintFont.get();
  font->ResetBatch();
  font->SetSize(12.0f);
  font->m_iAlignH = 1;
  font->m_iAlignV = 0;
  font->SetColor(255, 255, 255, 76);  // 0x4CFFFFFF
  font->m_byShadowAlpha = static_cast<uint8_t>(font->m_byShadowAlpha * 152 / 256);
  font->m_fPenX = 2048.0f;
  font->m_fPenY = 2156.0f;
  font->Printf("%s", text);
  font->Render(false);
}

void CMainMenu::Render() {
  // The factor is 1 at 16:9 and grows on narrower screens, to 1.333 at 4:3. It is set every frame,
  // so a change of screen shape takes effect at once.
  const float aspect = (16.0f / 9.0f) / GetAspectRatio();
  if (m_pHintFont)
    m_pHintFont->SetAspect(aspect);
  if (m_pTextFont)
    m_pTextFont->SetAspect(aspect);
  DrawBackground();
  DrawSpinners();
  // With no page built there is nothing to draw or ask beyond the picture and pointer.
  if (m_pCurrent)
    m_pCurrent->Render(m_pTextFont.get());
  DrawBackHint();
  // The pointer is drawn last so that it lies on top of the page and the hint.
  DrawMousePointer(m_pCursor);
}
