// The tutorial slide show and its outlined text.
#include "game/CSlideShow.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/FullScreenRect.h"
#include "game/GameServices.h"
#include "resources/xml.h"

namespace {
// Plays a folder of numbered pictures as a chain of fades driven by one counter. Odd counter
// values fade a picture in and even ones fade it out, so Next alternates between picture and
// background. Step reads the keys once a fade is complete, advances the fade and has Draw blend
// the current picture over the previous one. Pictures are loaded by bare name, so the texture
// manager's path prefix must stay on the show's folder from the constructor until the destructor.
// Begin comes before the first Step and End after the last.
constexpr uint32_t kBackground = 0xFF2C0044u;  // (44, 0, 68)
constexpr float kHalfPictureWidth = 341.33f;
const unsigned char kTitleColor[4] = {119, 113, 126, 128};
const unsigned char kOutlineColor[4] = {0, 7, 45, 128};

void ClearToBackground() {
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground, 0.0f, 0);
}

// Probes by opening the file and closing it at once. A null file opener counts as a missing file,
// which makes Next end the show.
bool DataFileExists(const std::string& name) {
  if (!g_pFileOpener)
    return false;
  CBufferedFile* file = g_pFileOpener->Open(name.c_str());
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  return true;
}
}  // namespace

void DrawOutlinedText(CMyFont* font, const char* text, const unsigned char textColor[4],
                      const unsigned char outlineColor[4], float x, float y, float size) {
  if (!font || !text)
    return;
  // The outline scales with the text: size 14 gives an offset of 0.7 units.
  const float o = size * 0.05f;
  font->ResetBatch();
  font->SetSize(size);
  font->SetColor(outlineColor[0], outlineColor[1], outlineColor[2], outlineColor[3]);
  const float offsets[4][2] = {{-o, -o}, {o, -o}, {o, o}, {-o, o}};
  for (const auto& offset : offsets) {
    font->m_fPenX = x + offset[0];
    font->m_fPenY = y + offset[1];
    // The text goes through "%s" so that a percent sign in it is printed and not taken as a
    // format.
    font->Printf("%s", text);
  }
  // The text colour comes last so that the letters cover the inner part of the four outline
  // copies.
  font->SetColor(textColor[0], textColor[1], textColor[2], textColor[3]);
  font->m_fPenX = x;
  font->m_fPenY = y;
  font->Printf("%s", text);
  font->Render(false);
}

CSlideShow::CSlideShow(const char* folder, const char* titlesFile, const char* titleKey)
    : m_strFolder(folder ? folder : "") {
  // The prefix is emptied because the loading picture and the header are named by paths that don't
  // start in the show's folder.
  if (g_pTextureManager) {
    m_strSavedPrefix = g_pTextureManager->GetPathPrefix();
    g_pTextureManager->SetPathPrefix("");
  } else {
    g_pTextureManager = new CTextureManager("");
    m_bOwnTextureManager = true;
  }
  const std::string suffix = CGameData::GetInstance()->GetLanguageSuffix();
  m_pLoading = g_pTextureManager->GetTexture(("Textures\\loading" + suffix + ".bmp").c_str(), 3);
  ReadHeader();
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  AddKeyGlyphsToFont(m_pFont.get(), 6);
  // From here on texture names resolve inside the folder. This has to follow the loading and
  // header textures and precede any picture load in Next.
  g_pTextureManager->SetPathPrefix(m_strFolder.c_str());
  ReadTitles(titlesFile, titleKey);
  m_strViewNext = CPhraseManager::GetInstance()->GetPhrase("viewnext");
  m_strSkip = CPhraseManager::GetInstance()->GetPhrase("skip");
  // Next raises the counter to 0, an even value, so the show opens with a fade that has no picture
  // and the first picture comes at counter 1.
  m_iCounter = -1;
  Next();
}

CSlideShow::~CSlideShow() {
  // The font goes before the texture manager may be deleted. Left to the member destructors, it
  // would be destroyed after that delete.
  m_pFont.reset();
  if (g_pTextureManager) {
    // End nulls the two pictures it releases, so they aren't released a second time here.
    for (CTexture** texture : {&m_pCurrent, &m_pPrevious, &m_pLoading, &m_pHeader})
      if (*texture) {
        g_pTextureManager->ReleaseTexture(*texture);
        *texture = nullptr;
      }
  }
  if (m_bOwnTextureManager) {
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
  } else if (g_pTextureManager) {
    // The manager belongs to the running mode: its folder goes back to what it was.
    g_pTextureManager->SetPathPrefix(m_strSavedPrefix.c_str());
  }
}

void CSlideShow::ReadHeader() {
  const std::string file =
      std::string("MainMenu\\Config\\menuitems") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  CXMLDocument document;
  const CXMLTag* menus = document.LoadFile(file.c_str(), true) ? document.GetTag("Menus") : nullptr;
  const CXMLTag* header = FindMenuElementById(FindMenuElementById(menus, "Misc"), "TutorialHeader");
  SetMenuFileName(file.c_str());
  m_Header = ReadGuiLayout(header, 512.0f, 128.0f);
  m_pHeader = g_pTextureManager->GetTexture(header->GetString("MainTex", "Unknown"), 3);
}

void CSlideShow::ReadTitles(const char* titlesFile, const char* titleKey) {
  CXMLDocument document;
  if (!titlesFile || !titleKey || !document.LoadFile(titlesFile, true))
    return;
  const CXMLTag* titles = document.GetTag("Titles");
  const CXMLTag* show = titles ? titles->GetChild(titleKey) : nullptr;
  if (!show)
    return;
  int count = 0;
  // Titles pair with pictures by position: the third child belongs to "02.bmp". Children past the
  // tenth are ignored, and positions without a child keep an empty string.
  for (auto* node = show->GetChildren().GetNext(nullptr); node && count < TITLE_COUNT; node = node->next) {
    char keys[TITLE_LENGTH + 1];
    char text[TITLE_LENGTH + 1];
    ConvertKeyHints(keys, sizeof keys, node->item->GetString("Text", "Unknown"));
    ConvertLineBreaks(text, sizeof text, keys);
    m_aTitles[count++] = text;
  }
}

// Starts the next fade. The old previous picture is released, the current one takes its place, and
// a new current one is loaded only on odd counter values.
void CSlideShow::Next() {
  m_fFade = 0.0f;
  if (m_pPrevious && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(m_pPrevious);
  m_pPrevious = m_pCurrent;
  m_pCurrent = nullptr;
  ++m_iCounter;
  // On an even value the current picture stays null, so the one just shown fades to the
  // background. Its title stays selected meanwhile.
  if (m_iCounter % 2 == 0)
    return;
  // Integer division maps counter 1 to picture 0, 3 to picture 1 and 5 to picture 2.
  const int picture = m_iCounter / 2;
  if (picture < TITLE_COUNT)
    m_pTitle = &m_aTitles[picture];
  char name[32];
  std::snprintf(name, sizeof name, "%02d.bmp", picture);
  // The first gap in the numbering ends the show. The check needs the folder in the name, while
  // the load below gets it from the texture manager's prefix.
  if (!DataFileExists(m_strFolder + name)) {
    m_iCounter = END_COUNTER;
    return;
  }
  m_pCurrent = g_pTextureManager->GetTexture(name, 3);
}

void CSlideShow::Run() {
  Begin();
  while (Ostrel_PumpMessages())
    if (!Step())
      break;
  End();
}

void CSlideShow::Begin() {
  if (Ostrel_FrameStart()) {
    ClearToBackground();
    Ostrel_FrameFinish();
  }
  // End writes this value back, so calling End without Begin would set the pause to the member's
  // initial 0.
  m_iSavedPause = g_bGamePaused;
  g_bGamePaused = 0;
}

bool CSlideShow::Step() {
  if (g_pSoundManager)
    g_pSoundManager->Update();
  // Keys count only after a complete fade. A picture then waits for a key, while a plain
  // background moves on by itself.
  if (m_fFade >= 1.0f) {
    if (m_pCurrent) {
      if (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed()) {
        Next();
      } else if (g_KeysMenu.Escape && g_KeysMenu.Escape->IsPressed()) {
        // Next raises 200 to 201, which asks for picture 100. With no "100.bmp" in the folder it
        // sets the counter back to 200, and the shown picture fades out as the last step.
        m_iCounter = END_COUNTER;
        Next();
      }
    } else {
      Next();
    }
  }
  // Capped at 1, the value that both the key test above and the end test below wait for.
  m_fFade = std::min(1.0f, m_fFade + g_fFrameTime);
  if (Ostrel_FrameStart()) {
    // The keys are polled here, so the tests at the top of Step see the state from the last pass
    // that drew a frame.
    UpdateKeyboard();
    ResetRenderStates();
    ClearToBackground();
    Draw();
    Ostrel_FrameFinish();
  }
  return !(m_iCounter == END_COUNTER && m_fFade >= 1.0f);
}

void CSlideShow::End() {
  g_bGamePaused = m_iSavedPause;
  if (g_pTextureManager)
    for (CTexture** texture : {&m_pCurrent, &m_pPrevious})
      if (*texture) {
        g_pTextureManager->ReleaseTexture(*texture);
        *texture = nullptr;
      }
}

// A picture in the centred 4:3 rectangle, or without one the background colour
// over the whole screen; blended by the current blend state.
void CSlideShow::DrawPicture(CTexture* picture) {
  if (picture) {
    // At an aspect ratio of 1.3333 the half width is 256 and the picture spans 1792 to 2304. At
    // 1.7778 it is about 192, leaving room at both sides.
    const float half = kHalfPictureWidth / GetAspectRatio();
    DrawQuad2D(picture, 2048.0f - half, 1920.0f, 2.0f * half, 256.0f, 128, 128, 128, 128, 0.0f, 0.0f, 1.0f, 1.0f,
               false, false);
  } else {
    g_Sprite2D.BeginColored();
    // These components are half of the clear colour (44, 0, 68), because 128 is full strength
    // here.
    AddFullScreenRect(g_Sprite2D, 1.0f, 22, 0, 34, 128);
    g_Sprite2D.Draw();
  }
}

void CSlideShow::DrawTitleAndHeader() {
  // The two prompts depend on the title too: a picture with an empty title shows neither.
  if (m_pTitle && !m_pTitle->empty()) {
    m_pFont->m_iAlignH = 1;
    m_pFont->m_iAlignV = 1;
    DrawOutlinedText(m_pFont.get(), m_pTitle->c_str(), kTitleColor, kOutlineColor, 2048.0f, 2008.0f, 14.0f);
    DrawOutlinedText(m_pFont.get(), m_strViewNext.c_str(), kTitleColor, kOutlineColor, 2048.0f, 2120.0f, 14.0f);
    DrawOutlinedText(m_pFont.get(), m_strSkip.c_str(), kTitleColor, kOutlineColor, 2048.0f, 2148.0f, 14.0f);
  }
  DrawScreenRect(m_pHeader, m_Header.rect, 128, 128, 128, 128, m_Header.u, m_Header.v, m_Header.du, m_Header.dv, true,
                 false);
}

void CSlideShow::Draw() {
  SetBlendAlpha();
  DrawPicture(m_pPrevious);
  // Drawn under the incoming picture and again over it, so that the picture being blended in
  // doesn't hide the text and header.
  DrawTitleAndHeader();
  // The fade becomes a blend strength of 0 to 128, so a fade of 0.5 gives 64. With no current
  // picture the background colour is what gets blended in.
  SetBlendFactor(static_cast<int>(m_fFade * 128.0f));
  DrawPicture(m_pCurrent);
  DrawTitleAndHeader();
  if (m_fFade < 1.0f && !m_pCurrent) {
    CScreenRect loading;
    loading.m_fAnchorX = 1.0f;
    loading.m_fAnchorY = 1.0f;
    // The offsets are the negated width and height, so the rectangle ends exactly at the bottom
    // right corner.
    loading.m_fOffsetX = -0.8333333f;
    loading.m_fOffsetY = -0.4166667f;
    loading.m_fWidth = 0.8333333f;
    loading.m_fHeight = 0.4166667f;
    DrawScreenRect(m_pLoading, loading, 128, 128, 128, 128, 0.0f, 0.0f, 1.0f, 1.0f, true, false);
  }
}
