// The game-mode registry and the mode change.
#include "game/CMiniGameManager.h"

#include <strings.h>

#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CDialogVars.h"
#include "effects/CDecorationFactory.h"
#include "combat/Combat.h"
#include "game/CGameData.h"
#include "game/CMainMenu.h"
#include "game/CMiniGame.h"
#include "game/CHintMessage.h"
#include "game/CMyFont.h"
#include "game/CSlideShow.h"
#include "minigames/archery/CArrowWorld.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/boat/CBoat.h"
#include "world/CWorld.h"
#include "world/lunahome.h"
#include "game/GameServices.h"
#include "minigames/invent/CInvent.h"
#include "minigames/hitit/CHitIt.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/labyrinth/CLabyrinth.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"
#include "scene/smartrender.h"
#include "minigames/rabbits/CLostRabbits.h"

// Owns the game modes and runs one of them at a time. LoadOrActivate carries a change from start
// to end: it settles g_bWorldReload, leaves the old mode if asked to, drops the font and the model
// and texture managers, plays a tutorial if one is due, builds them anew, then loads and
// activates. When World follows World with no tutorial requested, g_bWorldReload keeps the font,
// those managers and the general resource lists. Update, Render and Commit drive the current mode,
// with the fader drawn over it.
int g_bWorldReload = 0;

namespace {

// The modes in registration order.
const char* const kModeNames[14] = {"MainMenu", "World",        "Labyrinth", "HitIt",  "ArrowWorld",
                                    "CombatInWorld", "Boat",    "LunaHome",  "Invent", "Rabbits",
                                    "LabClean",      "Kitten",  "DressingLuna", "CombatInArena"};

const char* const kGeneralLists[3] = {"General\\Config\\res.xml", "General\\Config\\res_pause_m.xml",
                                      "General\\Config\\res_pause.xml"};

struct STutorial {
  const char* mode;
  const char* folder;
  bool russianSuffix;  // the folder takes the language suffix in Russian
};
const STutorial kTutorials[] = {
    {"LabClean", "LAB.PSS", false},       {"Invent", "INVENT.PSS", false},   {"Rabbits", "RABBITS.PSS", false},
    {"Boat", "BOAT.PSS", true},           {"Kitten", "KITTEN.PSS", true},    {"HitIt", "HITIT.PSS", false},
    {"DressingLuna", "DRESS.PSS", false}, {"CombatInWorld", "COMBAT.PSS", false},
    {"CombatInArena", "COMBAT.PSS", false}, {"ArrowWorld", "ARROWS.PSS", false},
    {"River", "RIVER.PSS", false},        {"Meditation", "SPLASH.PSS", false}};

// The same twelve modes as in kTutorials; a mode added to just one of the tables makes
// IsModeWithTutorial and the folder lookup disagree. River and Meditation are not in kModeNames,
// so they have slide shows without being registered by RegisterModes.
const char* const kModesWithTutorial[12] = {"LabClean", "ArrowWorld", "DressingLuna",  "Invent",
                                            "Rabbits",  "Boat",       "Kitten",        "HitIt",
                                            "CombatInWorld", "CombatInArena", "River", "Meditation"};

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

SlideShowPlayer g_pSlideShowPlayer = nullptr;

}  // namespace

std::string GetTutorialSlideShowFolder(const char* name) {
  if (!name)
    return {};
  for (const STutorial& t : kTutorials) {
    if (!SameName(name, t.mode))
      continue;
    std::string folder = t.folder;
    // The suffix follows the whole folder name, after .PSS; in the table Boat and Kitten take it.
    if (t.russianSuffix && CGameData::GetInstance()->GetLanguageIndex() == 5)
      folder += CGameData::GetInstance()->GetLanguageSuffix();
    return folder;
  }
  return {};
}

bool IsModeWithTutorial(const char* name) {
  if (!name)
    return false;
  for (const char* mode : kModesWithTutorial)
    if (SameName(name, mode))
      return true;
  return false;
}

void PlayTutorialSlideShow(const char* name) {
  const std::string folder = GetTutorialSlideShowFolder(name);
  if (folder.empty())
    return;
  const std::string path = "SlideShow\\" + folder + "\\";
  const std::string titles =
      std::string("SlideShow\\titles") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  if (g_pSlideShowPlayer) {
    g_pSlideShowPlayer(path.c_str(), titles.c_str(), folder.c_str());
    return;
  }
  CSlideShow show(path.c_str(), titles.c_str(), folder.c_str());
  show.Run();
}

void SetSlideShowPlayer(SlideShowPlayer player) { g_pSlideShowPlayer = player; }

CMiniGameManager::CMiniGameManager() : m_pDecorationBuilders(std::make_unique<CDecorationBuilders>()) {}

CMiniGameManager::~CMiniGameManager() {
  // The current mode is deactivated while still loaded, and the dialog state exported, before the
  // modes are deleted.
  if (m_pCurrent) {
    m_pCurrent->Deactivate();
    m_pCurrent = nullptr;
    m_strCurrent.clear();
    CDialogVars::GetInstance()->ExportGameState();
  }
  // Takes the first entry afresh each time, since the one just handled is removed. A value may be
  // null when its name had no class.
  while (auto* entry = m_Registry.GetNext(nullptr)) {
    CMiniGame* mode = entry->value;
    if (mode && mode->IsLoaded())
      mode->Unload();
    delete mode;
    m_Registry.RemoveEntry(entry);
  }
  CSmartRenderer::GetInstance()->Reset();
  delete m_pFont;
  m_pFont = nullptr;
}

// The class that plays a mode; nullptr for a name that is none of the modes.
static CMiniGame* NewModeClass(const char* name) {
  // Letter case counts here, unlike in SameName.
  if (std::strcmp(name, "MainMenu") == 0)
    return new CMainMenu;

  if (std::strcmp(name, "World") == 0)
    return new CWorld;

  if (std::strcmp(name, "CombatInWorld") == 0)
    return new CCombatInWorld;

  if (std::strcmp(name, "CombatInArena") == 0)
    return new CCombatInArena;

  if (std::strcmp(name, "LunaHome") == 0)
    return new CLunaHome;

  if (std::strcmp(name, "HitIt") == 0)
    return new CHitIt;

  if (std::strcmp(name, "DressingLuna") == 0)
    return new CDressingLuna;

  if (std::strcmp(name, "ArrowWorld") == 0)
    return new CArrowWorld;

  if (std::strcmp(name, "Boat") == 0)
    return new CBoat;

  if (std::strcmp(name, "LabClean") == 0)
    return new CLabClean;

  if (std::strcmp(name, "Rabbits") == 0)
    return new CLostRabbits;

  if (std::strcmp(name, "Invent") == 0)
    return new CInvent;

  if (std::strcmp(name, "Kitten") == 0)
    return new CKitten;

  if (std::strcmp(name, "Labyrinth") == 0)
    return new CLabyrinth;

  return nullptr;
}

void CMiniGameManager::RegisterModes() {
  for (const char* name : kModeNames) {
    RegisterMode(name, NewModeClass(name));
  }
}

// The manager takes the mode over and deletes it in its destructor.
void CMiniGameManager::RegisterMode(const char* name, CMiniGame* mode) { m_Registry.Insert(name, mode); }

CMiniGame* CMiniGameManager::GetMode(const char* name) { return m_Registry.FindValue(name); }

bool CMiniGameManager::IsRegistered(const char* name) { return GetMode(name) != nullptr; }

bool CMiniGameManager::IsModeLoaded(const char* name) {
  CMiniGame* mode = GetMode(name);
  return mode && mode->IsLoaded();
}

bool CMiniGameManager::IsCurrentMode(const char* name) {
  CMiniGame* mode = GetMode(name);
  return mode && mode == m_pCurrent;
}

bool CMiniGameManager::LoadMode(const char* name) {
  CMiniGame* mode = GetMode(name);
  // An already loaded mode gives false as well, so LoadOrActivate asks IsModeLoaded first.
  if (!mode || mode->IsLoaded())
    return false;
  // UnloadMode skips the lists under the same flag, so the flag has to keep its value from the
  // unload to the load; otherwise they would be loaded twice or left out.
  if (!g_bWorldReload)
    for (const char* list : kGeneralLists)
      g_pResManager->LoadList(list);
  Ostrel_ResetTimer();
  return mode->Load();
}

void CMiniGameManager::UnloadMode(const char* name) {
  CMiniGame* mode = GetMode(name);
  if (!mode || !mode->IsLoaded())
    return;
  if (!g_bWorldReload)
    for (int i = 2; i >= 0; --i)
      g_pResManager->UnloadList(kGeneralLists[i]);
  mode->Unload();
  // The shared draw queue may still point at objects the mode just deleted.
  CSmartRenderer::GetInstance()->Reset();
}

// Exports the dialog state even when no mode is current.
void CMiniGameManager::DeactivateCurrent() {
  if (m_pCurrent)
    m_pCurrent->Deactivate();
  m_pCurrent = nullptr;
  m_strCurrent.clear();
  CDialogVars::GetInstance()->ExportGameState();
  // Nothing the left mode queued is drawn by the next one.
  CSmartRenderer::GetInstance()->Reset();
}

bool CMiniGameManager::ActivateMode(const char* name) {
  CMiniGame* mode = GetMode(name);
  if (!mode || !mode->IsLoaded())
    return false;
  // The old mode goes before the new one is asked, so a refusal from Activate leaves no current
  // mode.
  if (m_pCurrent)
    DeactivateCurrent();
  // Comes before Activate, so that a leave the mode asks for while activating is kept.
  mode->ForgetLeave();
  if (!mode->Activate())
    return false;
  CGameData* data = CGameData::GetInstance();
  if (g_pSoundManager) {
    int sound = 0, music = 0;
    data->GetVolumeSettings(&sound, &music);
    // Settings count in tenths, 7 giving 0.7. They are applied on activation because
    // LoadOrActivate builds a new sound manager for each change.
    g_pSoundManager->SetSoundVolume(static_cast<float>(sound) / 10.0f, static_cast<float>(sound) / 10.0f);
    g_pSoundManager->SetMusicVolume(static_cast<float>(music) / 10.0f, static_cast<float>(music) / 10.0f);
  }
  m_pCurrent = mode;
  m_strCurrent = name;
  // An unlocked chapter reaches the save file at once, as a tutorial seen does (one
  // save serves both): the world, where such games start, has no save of its own.
  const bool unlocked = data->GetGameLock(name) != 0;
  data->SetGameLock(name, 0);
  // Has to be tested before MarkTutorialSeen below changes the answer.
  if (unlocked && data->IsTutorialSeen(name))
    data->Save();
  data->MarkTutorialSeen(name);
  // Update pauses the game while the fader covers the screen; the new mode starts unpaused.
  g_bGamePaused = 0;
  CMouseDelta::GetInstance()->Reset();
  return true;
}

void CMiniGameManager::UpdateWorldReload(const char* name) {
  // Reads m_strCurrent and the tutorial request, so it has to run before DeactivateCurrent clears
  // the one and the tutorial step the other.
  g_bWorldReload = (SameName(name, "World") && SameName(m_strCurrent.c_str(), "World") && !m_bTutorialRequest) ? 1 : 0;
}

void CMiniGameManager::SwitchFileOpener(const char* name) {
  const bool world = SameName(name, "World");
  // The opener is rebuilt on entering or leaving World: World to Boat makes a new one, Boat to
  // Kitten keeps it.
  if (world == (m_iWorldOpener == 1))
    return;
  delete g_pFileOpener;
  g_pFileOpener = new CFileOpener(GetDataFolder());
  m_iWorldOpener = world ? 1 : 0;
}

void CMiniGameManager::RequestTutorial(const char* name) {
  m_bTutorialRequest = true;
  // At most 63 characters are kept. A null name plays nothing, yet the request still rules out the
  // short World to World reload.
  m_strTutorialRequest.assign(name ? name : "", 0, 63);
}

bool CMiniGameManager::LoadOrActivate(const char* name, bool unloadPrevious) {
  // Copied because DeactivateCurrent empties m_strCurrent before UnloadMode needs the name.
  const std::string previous = m_strCurrent;
  UpdateWorldReload(name);
  // Without unloadPrevious the old mode stays loaded, and current until ActivateMode deactivates
  // it.
  if (unloadPrevious) {
    DeactivateCurrent();
    UnloadMode(previous.c_str());
  }
  if (!g_bWorldReload) {
    delete m_pFont;
    m_pFont = nullptr;
    delete g_pModelManager;
    g_pModelManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
  }
  // Plays before the mode loads; ActivateMode marks it as seen afterwards, so the next entry goes
  // straight on.
  if (!CGameData::GetInstance()->IsTutorialSeen(name))
    PlayTutorialSlideShow(name);
  if (m_bTutorialRequest) {
    // A requested show plays even if it was seen before, once per request.
    PlayTutorialSlideShow(m_strTutorialRequest.c_str());
    m_bTutorialRequest = false;
  }
  SwitchFileOpener(name);
  if (!g_bWorldReload) {
    g_pTextureManager = new CTextureManager("");
    g_pModelManager = new CModelManager("");
    // The key-hint glyphs join this font with the hint messages.
    m_pFont = new CMyFont("Fonts\\hel.fnt");
    AddKeyGlyphsToFont(m_pFont, 7);
  }
  // The sound manager is rebuilt even when World follows World, hence the sounds-only reload below
  // in that case.
  delete g_pSoundManager;
  g_pSoundManager = new CExtSoundManager("");
  g_pResManager->ReloadGroups(g_bWorldReload ? CResManager::RELOAD_SOUNDS_ONLY : CResManager::RELOAD_MODE_SWITCH);
  // A mode left loaded is just activated again; a failed load or a refused activation ends in the
  // fatal error.
  if (IsModeLoaded(name) || LoadMode(name)) {
    g_pSoundManager->Flush();
    // Keys tapped during the load belong to no screen; the mode's first poll
    // takes only the keys held.
    CKeyboard::ForgetTaps();
    if (ActivateMode(name))
      return true;
  }
  OSTREL_FATAL_AT("minigamemanager.cpp", 531, "Could not load or activate minigame %s", name);
}

void CMiniGameManager::Update() {
  // Goes round again when the current mode changed during the pass, so the new mode is stepped
  // before this call returns.
  for (;;) {
    CMiniGame* mode = m_pCurrent;
    if (!mode)
      return;
    // The mode runs when the fader is done or its direction is 1; otherwise it stands still and
    // its play time does not count.
    if (m_Fader.IsDone() || m_Fader.GetDirection() == 1) {
      // A mode on its way out waits for the game logic to take its leave.
      if (mode->IsLeaving())
        mode->AskLeaveAgain();
      else
        mode->Update();
      m_fPlaySeconds += g_fFrameTime;
      if (m_fPlaySeconds >= 60.0f) {
        CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
        live.SetInt(CSaveSlot::OFS_MINUTES_PLAYED, live.GetInt(CSaveSlot::OFS_MINUTES_PLAYED) + 1);
        m_fPlaySeconds = 0.0f;
      }
    } else if (m_Fader.GetState() == CScreenFader::STATE_COVERING) {
      g_bGamePaused = 1;
    }
    m_Fader.Step(0.04f);
    // Compared after both the update and the fader step, so a change made in either is seen. World
    // reloaded onto itself keeps its pointer and ends the loop.
    if (m_pCurrent == mode)
      return;
  }
}

void CMiniGameManager::Render() {
  if (!m_pCurrent)
    return;
  // The mode draws from reset states, and the fader comes last to lie over its picture.
  ResetRenderStates();
  m_pCurrent->Render();
  m_Fader.Draw();
}

void CMiniGameManager::Commit() {
  if (m_pCurrent)
    m_pCurrent->CommitObjects();
}
