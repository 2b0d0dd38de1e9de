// The game logic: start, the main-loop frame and the mode-switch protocol.
#include "game/CGameLogic.h"

#include <strings.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryItem.h"
#include "game/CMiniGame.h"
#include "game/CMiniGameManager.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

// Runs the game's start-up and main loop, and carries mode changes through a screen fade. A
// request stores its target in m_strPending and starts covering the screen; following frames lower
// the volume with the fade, then load the target and uncover it. The pending name together with
// the fader acts as the busy flag that refuses further requests. Results of games go into the
// dialog variables, where scripts can read them. Start has to come before the first Frame, since
// it registers the modes.
CGameLogic* g_pGameLogic = nullptr;
CResManager* g_pResManager = nullptr;

namespace {

constexpr float kSwitchFadeTime = 1.5f;

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The current mode when it is the world or Luna's home and loaded.
CPrimaryGame* GetActivePrimaryGame(CMiniGameManager* manager) {
  // The cast yields null for no current mode as well as for the menu or a mini-game, so callers
  // need only one test.
  auto* primary = dynamic_cast<CPrimaryGame*>(manager->GetCurrentMode());
  return primary && primary->IsLoaded() ? primary : nullptr;
}

const char* const kNPCNames[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                   "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};
const char* const kChatMoods[4] = {"Angry", "Happy", "Normal", "Special"};

}  // namespace

CGameLogic::CGameLogic() {
  // Frame and the fade code test the sound manager for null, and the destructor deletes these
  // pointers, so they need a defined value before anything creates the managers.
  g_pSoundManager = nullptr;
  g_pTextureManager = nullptr;
  g_pModelManager = nullptr;
  g_pResManager = new CResManager;
  CDialogManager::Create();
  CDialogManager::GetInstance()->Load();
  CItemDatabase::GetInstance()->Load();
  m_pManager = new CMiniGameManager;
}

// Modes are destroyed first, while the managers they may use still exist. Deleting a null global
// does nothing, so this also works when Start never ran.
CGameLogic::~CGameLogic() {
  delete m_pManager;
  m_pManager = nullptr;
  // The hint line's font goes while its texture manager still exists.
  CHintMessage::GetInstance()->ReleaseFont();
  CDialogManager::Destroy();
  delete g_pResManager;
  g_pResManager = nullptr;
  delete g_pModelManager;
  g_pModelManager = nullptr;
  delete g_pShaderManager;
  g_pShaderManager = nullptr;
  delete g_pTextureManager;
  g_pTextureManager = nullptr;
  delete g_pSoundManager;
  g_pSoundManager = nullptr;
}

// An unknown name is classed as a mini-game rather than rejected. The name must not be null.
int CGameLogic::GetModeClass(const char* name) {
  if (SameName(name, "MainMenu"))
    return CLASS_MAIN_MENU;
  if (SameName(name, "World") || SameName(name, "LunaHome"))
    return CLASS_PRIMARY;
  return CLASS_MINI_GAME;
}

void CGameLogic::Start() {
  m_pManager->RegisterModes();
  // This texture manager exists only while the save data loads; the global is null again before
  // the first mode is entered.
  g_pTextureManager = new CTextureManager("");
  CGameData::GetInstance()->Load(false);
  delete g_pTextureManager;
  g_pTextureManager = nullptr;
  CXMLDocument document;
  if (!document.LoadFile("minigame.xml", true))
    OSTREL_FATAL_AT("gamelogic.cpp", 74, "Could not read file minigame.xml");
  if (CXMLTag* first = document.GetTag("GameDir")) {
    // Copied: the document goes away before the mode change ends.
    const std::string name = first->GetValue().GetString("Unknown");
    // The first mode is entered directly, without a fade or a pending name, and leaves m_strReturn
    // empty.
    m_pManager->LoadOrActivate(name.c_str(), false);
  }
}

void CGameLogic::Frame() {
  UpdateKeyboard();
  if (g_pSoundManager)
    g_pSoundManager->Update();
  if (Ostrel_FrameStart()) {
    ResetRenderStates();
    // Depth is cleared to 0 instead of the customary 1, which suits a depth test where larger
    // values pass; an ordinary less-than test would reject everything.
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER | PLAT_CLEAR_STENCIL, 0xFF000000u,
                            0.0f, 0);
    m_pManager->Update();
    if (!m_bSkipDrawing)
      m_pManager->Render();
    m_pManager->Commit();
    Ostrel_FrameFinish();
  }
  // The switch runs after the frame is finished, so a mode is not replaced in the middle of its
  // update or drawing. The volume step comes first because DoPendingSwitch clears the name it
  // depends on.
  UpdateSwitchFade();
  DoPendingSwitch();
  if (m_bTutorialRequest) {
    PlayTutorialSlideShow(m_strTutorialRequest.c_str());
    m_bTutorialRequest = false;
  }
}

bool CGameLogic::SwitchMode(const char* from, const char* to) {
  // Testing the fader too keeps requests out during the fade-in, when the pending name is already
  // empty.
  if (!m_strPending.empty() || !m_pManager->GetFader().IsDone())
    return false;
  if (!to || !*to)
    OSTREL_FATAL_AT("gamelogic.cpp", 180, "Could not load or activate minigame %s", "");
  // Only mini-games record a way back: "World" to "Rabbits" stores "World", which ExitMode later
  // uses, while "World" to "LunaHome" leaves the stored name alone.
  if (GetModeClass(to) == CLASS_MINI_GAME)
    m_strReturn = from;
  m_strPending = to;
  StartFadeOut();
  // Called only for an accepted request, so a mode that asks every frame has its game counted
  // once.
  PrepareModeEntry(from, to);
  return true;
}

bool CGameLogic::ExitMode(const char* name, int reason) {
  if (!m_strPending.empty() || !m_pManager->GetFader().IsDone())
    return false;
  switch (GetModeClass(name)) {
    case CLASS_MAIN_MENU:
      OSTREL_FATAL_AT("gamelogic.cpp", 208, "Nowhere to exit");
    case CLASS_PRIMARY:
      m_strPending = "MainMenu";
      break;
    default:
      // Reason matters only for "CombatInWorld"; other mini-games go back to the stored mode
      // whatever the reason. Unlike SwitchMode, this path changes neither the saved position nor
      // the played count.
      m_strPending = (SameName(name, "CombatInWorld") && reason == 1) ? "MainMenu" : m_strReturn;
      // A mini-game entered without a mode that started it has nowhere to return.
      if (m_strPending.empty())
        OSTREL_FATAL_AT("gamelogic.cpp", 208, "Nowhere to exit");
      break;
  }
  StartFadeOut();
  return true;
}

void CGameLogic::RequestTutorial(const char* name) {
  m_bTutorialRequest = true;
  // A null name becomes empty and a longer one is cut to 63 characters, so a 70-character name
  // loses its last 7.
  m_strTutorialRequest.assign(name ? name : "", 0, 63);
}

// Only the flag is bound, so switching the variable on replays the name last passed to
// RequestTutorial.
void CGameLogic::RegisterDebugVars() { g_DebugVarManager.AddBool("Show video", &m_bTutorialRequest); }

CGameResults* CGameResults::GetInstance() {
  static CGameResults s_results;
  return &s_results;
}

// A game without a stored result reads 0, the same as a stored 0.
int CGameResults::GetResult(const char* game) const { return CDialogVars::GetInstance()->GetInt(game, 0); }

void CGameResults::SetResult(const char* game, int value) {
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt(game, value);
  if (game && strcasecmp(game, "CombatInWorld") == 0 && value > 0) {
    const int battles = vars->GetInt("Doom.BattleCount", 0) + 1;
    vars->SetInt("Doom.BattleCount", battles);
    // With two wins stored, the next makes battles 3 and passes this test. Each later win passes
    // too and sets "Doom.ReturnToOli" back to 0.
    if (battles > 2) {
      vars->SetInt("Doom.Won3Battles", 1);
      vars->SetInt("Doom.ReturnToOli", 0);
    }
  }
  if (CDialogManager* manager = CDialogManager::GetInstance())
    manager->RefreshQuestLog();
}

void CGameLogic::StartFadeOut() {
  CScreenFader& fader = m_pManager->GetFader();
  fader.SetDuration(kSwitchFadeTime);
  fader.SetColor(44, 0, 68);
  fader.StartFadeOut();
}

// Uses the same colour and duration as the fade-out, so the covered screen does not change tint
// when the mode is swapped.
void CGameLogic::StartFadeIn() {
  CScreenFader& fader = m_pManager->GetFader();
  fader.SetDuration(kSwitchFadeTime);
  fader.SetColor(44, 0, 68);
  fader.StartFadeIn();
}

void CGameLogic::UpdateSwitchFade() {
  CScreenFader& fader = m_pManager->GetFader();
  if (m_strPending.empty() || fader.GetState() != CScreenFader::STATE_COVERING)
    return;
  // Falls from 1 to 0 as the screen is covered. The division is valid because StartFadeOut set a
  // nonzero duration.
  const float f = fader.GetRemaining() / fader.GetDuration();
  if (g_pSoundManager) {
    int sound = 0, music = 0;
    CGameData::GetInstance()->GetVolumeSettings(&sound, &music);
    // Music setting 8 with half the fade left gives 0.8 x 0.5 = 0.4.
    const float volume = static_cast<float>(music) / 10.0f * f;
    g_pSoundManager->SetMusicVolume(volume, volume);
  }
  if (CPrimaryGame* primary = GetActivePrimaryGame(m_pManager))
    primary->SetSoundVolume(f);
}

void CGameLogic::DoPendingSwitch() {
  if (m_strPending.empty() || !m_pManager->GetFader().IsDone())
    return;
  m_pManager->LoadOrActivate(m_strPending.c_str(), true);
  StartFadeIn();
  // Cleared last: the name is still in use during the load, and while it is set, requests made by
  // the entering mode are refused. By now the running fade-in takes over that role.
  m_strPending.clear();
}

void CGameLogic::PrepareModeEntry(const char* from, const char* to) {
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  if (SameName(from, "World") && SameName(to, "LunaHome")) {
    live.SetVec3(CSaveSlot::OFS_POSITION, QVec3(10.0f, 10.0f, 10.0f));
  } else if (SameName(from, "LunaHome") && SameName(to, "World")) {
    live.SetVec3(CSaveSlot::OFS_POSITION, QVec3(730.0f, 1556.76f, 0.0f));
  } else if (SameName(from, "LunaHome") && SameName(to, "DressingLuna")) {
    // The home may have no player model; the saved position then stays unchanged.
    CMiniGame* home = m_pManager->GetMode("LunaHome");
    if (CModelInstance* model = home ? home->GetPlayerModel() : nullptr)
      live.SetVec3(CSaveSlot::OFS_POSITION, model->m_vPosition);
  }
  // "DressingLuna" falls into the mini-game class by default, so it is excluded by name. Going
  // from "World" to "Kitten" raises a count of 4 to 5; starting a game from the main menu leaves
  // it.
  if ((SameName(from, "World") || SameName(from, "LunaHome")) && GetModeClass(to) == CLASS_MINI_GAME &&
      !SameName(to, "DressingLuna"))
    live.SetInt(CSaveSlot::OFS_MINIGAMES_PLAYED, live.GetInt(CSaveSlot::OFS_MINIGAMES_PLAYED) + 1);
}

// The result is the position in kNPCNames, so reordering that table changes the index callers
// receive; the loop bound must match its length.
int GetNPCIndex(const char* name) {
  for (int i = 0; i < 12; ++i)
    if (SameName(name, kNPCNames[i]))
      return i;
  return -1;
}

int GetChatMood(const char* name) {
  for (int i = 0; i < 4; ++i)
    if (SameName(name, kChatMoods[i]))
      return i;
  // Falls back to the index of "Normal", so callers always get a valid mood.
  return 2;
}
