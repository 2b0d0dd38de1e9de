// The game's loading screen.
#include "game/CQWLoadScreen.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel.h"
#include "game/CGameData.h"
#include "game/GameServices.h"

namespace {
// Picks the pictures for a game mode, loads them as textures and draws them with a caption whose
// alpha pulses. The constructor takes file names from GetLoadScreenPictures and textures from the
// texture manager; Draw uses what was loaded and the destructor releases it. The nine world
// pictures sit in a global array that is reordered at each pick and outlives the screens, so one
// loading screen influences the picture of the next.
struct SPicture {
  const char* mode;
  // Null when ChooseWorldPicture is to pick the file.
  const char* picture;
};
const SPicture kPictures[] = {{"Boat", "Loadboat.bmp"},
                              {"Kitten", "SaveTheKitten.bmp"},
                              {"DressingLuna", "Dressing.bmp"},
                              {"World", nullptr},
                              {"MainMenu", "main.bmp"},
                              {"LunaHome", "Luna'sHouse.bmp"},
                              {"CombatInWorld", "Battle.bmp"},
                              {"LabClean", "Lab-Clean.bmp"},
                              {"ArrowWorld", "WorldOfArrows_loading.bmp"},
                              {"HitIt", "HitMe.bmp"},
                              {"Rabbits", "LostRabbits.bmp"},
                              {"Invent", "Olis_Invention.bmp"}};

// A working copy of kWorld, since picks reorder it. The flag below tells whether it is filled;
// clearing the flag brings back the starting order on the next use.
const char* g_apWorld[9];
bool g_bWorldReady = false;

void EnsureWorld() {
  static const char* const kWorld[9] = {"loading1.bmp", "loading2.bmp", "loading3.bmp",
                                        "loading4.bmp", "loading5.bmp", "loading6.bmp",
                                        "loading7.bmp", "loading8.bmp", "loading9.bmp"};
  if (g_bWorldReady)
    return;
  for (int i = 0; i < 9; ++i)
    g_apWorld[i] = kWorld[i];
  g_bWorldReady = true;
}

const char* ChooseWorldPicture() {
  EnsureWorld();
  // Index 8 holds the picture picked last and is out of reach of rand() % 8, so without a reset no
  // world picture comes twice in a row. From the starting order, i = 2 returns loading3.bmp, moves
  // loading9.bmp to index 2 and parks loading3.bmp at 8.
  const int i = rand() % 8;
  const char* picture = g_apWorld[i];
  g_apWorld[i] = g_apWorld[8];
  g_apWorld[8] = picture;
  return picture;
}

// Replaces the extension (from the last '.') with `tail`.
void ReplaceExtension(char* name, int size, const char* tail) {
  // snprintf must not read from the buffer it writes, so the name is copied first. "Battle.bmp"
  // with the tail "_w.bmp" becomes "Battle_w.bmp"; a name without a dot just gets the tail
  // appended.
  std::string base = name;
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos)
    base.resize(dot);
  std::snprintf(name, static_cast<size_t>(size), "%s%s", base.c_str(), tail);
}
}  // namespace

const char* GetWorldLoadPicture(int index) {
  EnsureWorld();
  return index >= 0 && index < 9 ? g_apWorld[index] : nullptr;
}

void ResetWorldLoadPictures() { g_bWorldReady = false; }

void GetLoadScreenPictures(const char* mode, char* picture, int pictureSize, char* hint, int hintSize) {
  const char* chosen = "loaddefault.bmp";
  for (const SPicture& entry : kPictures)
    if (strcasecmp(mode, entry.mode) == 0) {
      // For "World" each call reorders the array, so asking twice gives two different pictures.
      chosen = entry.picture ? entry.picture : ChooseWorldPicture();
      break;
    }
  std::snprintf(picture, static_cast<size_t>(pictureSize), "%s", chosen);
  CGameData* data = CGameData::GetInstance();
  const char* suffix = data->GetLanguageSuffix();
  // The hint name is built from the picture as chosen, before the changes below, so it carries no
  // "_w".
  std::string base = chosen;
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos)
    base.resize(dot);
  std::snprintf(hint, static_cast<size_t>(hintSize), "%s%s%s%s", base.c_str(), "_hint", suffix, ".bmp");
  if (IsWidescreen())
    ReplaceExtension(picture, pictureSize, "_w.bmp");
  // Runs after the widescreen step, so both tails add up: "main.bmp" becomes "main_w", then the
  // language suffix, then ".bmp".
  if (strcasecmp(mode, "MainMenu") == 0 || (strcasecmp(mode, "Kitten") == 0 && data->GetLanguageIndex() == 5)) {
    const std::string tail = std::string(suffix) + ".bmp";
    ReplaceExtension(picture, pictureSize, tail.c_str());
  }
}

CQWLoadScreen::CQWLoadScreen(const char* mode, bool withHint) {
  // The pulse runs on the engine's clock: game time stands still during a switch.
  m_fPulseStart = Ostrel_GetTime();
  SetPriority(-2);
  // Kept as a string of its own, so the value survives the SetPathPrefix call below.
  const std::string savedPrefix = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : "";
  if (withHint && g_pTextureManager) {
    g_pTextureManager->SetPathPrefix("");
    const std::string caption =
        std::string("Textures\\loading") + CGameData::GetInstance()->GetLanguageSuffix() + ".bmp";
    m_pCaption = g_pTextureManager->GetTexture(caption.c_str(), 0);
  }
  char picture[256], hint[256];
  GetLoadScreenPictures(mode, picture, sizeof picture, hint, sizeof hint);
  if (g_pTextureManager) {
    m_pPicture = g_pTextureManager->GetTexture((std::string("Textures\\") + picture).c_str(), 0);
    if (withHint)
      m_pHint = g_pTextureManager->GetTexture((std::string("Textures\\LoadingNames\\") + hint).c_str(), 0);
    // The caller's folder prefix comes back: its later loads must not lose it.
    g_pTextureManager->SetPathPrefix(savedPrefix.c_str());
  }
  m_CaptionRect.m_fAnchorX = 0.6454545f;
  m_CaptionRect.m_fAnchorY = 0;
  m_CaptionRect.m_fOffsetX = 0.14950284f;
  m_CaptionRect.m_fOffsetY = 1.57421875f;
  m_CaptionRect.m_fWidth = 0.71875f;
  m_CaptionRect.m_fHeight = 0.25f;
}

CQWLoadScreen::~CQWLoadScreen() {
  Stop();
  if (g_pTextureManager) {
    for (CTexture* texture : {m_pPicture, m_pCaption, m_pHint})
      if (texture)
        g_pTextureManager->ReleaseTexture(texture);
  }
}

// Runs from 64 at pulse 0 to 127 at pulse 1; a pulse of 0.5 gives 64 + 31 = 95.
int CQWLoadScreen::CaptionAlpha(float pulse) { return 64 + static_cast<int>(63.0f * pulse); }

void CQWLoadScreen::Draw() {
  float w = (Ostrel_GetTime() - m_fPulseStart) / m_fPulsePeriod;
  // Drops the whole periods and leaves a phase from 0 to 1. The cosine starts the pulse at 1,
  // takes it to 0 at half a period and back: 2.5 periods give phase 0.5 and pulse 0.
  w -= std::floor(w);
  m_fPulse = (std::cos(2.0f * 3.14159265f * w) + 1.0f) / 2.0f;
  if (g_Engine.pDevice) {
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
  }
  if (m_pPicture) {
    CScreenRect full;
    full.m_fSizeAnchorX = 1;
    full.m_fSizeAnchorY = 1;
    DrawScreenRect(m_pPicture, full, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    // The hint depends on the caption: without a caption texture neither is drawn.
    if (m_pCaption) {
      CScreenRect hintRect;
      hintRect.m_fOffsetX = 0.125f;
      hintRect.m_fOffsetY = 0.125f;
      hintRect.m_fWidth = 2.1333334f;
      hintRect.m_fHeight = 0.53333336f;
      if (m_pHint)
        DrawScreenRect(m_pHint, hintRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
      const int alpha = CaptionAlpha(m_fPulse);
      DrawScreenRect(m_pCaption, m_CaptionRect, 59, 33, 82, alpha, 0, 0, 1, 1, true, false);
      m_iLastAlpha = alpha;
    }
  }
  // Counts every Draw call, including those that had no picture to show.
  ++m_iFrames;
}
