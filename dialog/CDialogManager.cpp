// The dialog manager: loading, running conversations, interrupts, NPC records,
// music lowering and the manager's part of the save slot.
#include "dialog/CDialogManager.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextConsole.h"
#include "dialog/CChatDisplay.h"
#include "dialog/CChatFile.h"
#include "game/CMyFont.h"
#include "resources/qwresource.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogController.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "dialog/CStatetment.h"
#include "dialog/CXMLFactory.h"
#include "game/CGameData.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "world/minimap.h"

// Runs conversations and the quest and mission scripts started from them, one at a time. Load
// reads the scripts, LoadResources makes what they draw and sound with, and StartConversation
// picks a conversation whose index stays in m_iCurrent until FinishConversation. Update and
// GetRunningBlock share one order, mission before quest before conversation, so the chat that is
// drawn and answered belongs to the script being advanced. Game state is exported to the dialog
// variables before a conversation begins and imported again when it ends.
CDialogManager* CDialogManager::s_pInstance = nullptr;

void CDialogManager::Create() {
  if (!s_pInstance)
    s_pInstance = new CDialogManager;
}

void CDialogManager::Destroy() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

CDialogManager::CDialogManager() { m_conversations.reserve(40); }

CDialogManager::~CDialogManager() {
  UnloadResources();
  m_pGlobalLog.reset();
  m_conversations.clear();
  CPhraseManager::GetInstance()->Clear();
}

// The mission list decides the result. If it fails, quests and conversations are skipped and
// m_bLoaded stays false, so a later call tries again. The result of the quest list is not checked.
// The variable and the global log are set up in either case.
bool CDialogManager::Load() {
  if (m_bLoaded)
    return true;
  RegisterXMLFactories();
  CPhraseManager::GetInstance()->LoadLanguageFile();
  m_bLoaded = m_missions.Load("Dialogs\\MissionList.xml");
  m_missions.SetActiveIndex(0);
  if (m_bLoaded)
    m_quests.Load("Dialogs\\QuestList.xml");
  if (m_bLoaded) {
    for (const char* name : kNPCTable)
      m_conversations.push_back(std::make_unique<CConversation>(name));
    for (const char* name : kSpecialConversations)
      m_conversations.push_back(std::make_unique<CConversation>(name));
  }
  CDialogVars::GetInstance()->SetInt("Mission.Stage1", 1);
  m_pGlobalLog = std::make_unique<CQuestLog>("Global");
  return m_bLoaded;
}

// Resets the music channel, so a mode has to call SetMusicChannel after this, not before. A
// repeated call returns early and leaves a registered channel alone.
bool CDialogManager::LoadResources() {
  if (m_bResourcesLoaded)
    return true;
  m_iMusicBuffer = -1;
  m_pMusicSound = nullptr;
  m_pDisplay = std::make_unique<CChatDisplay>();
  m_pSelect = std::make_unique<CChatResSound>(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "select"));
  m_pMove = std::make_unique<CChatResSound>(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move"));
  // A texture that is not found becomes a null pointer instead of stopping the load.
  auto texture = [](const char* name) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
    return res ? res->m_pTexture : nullptr;
  };
  m_pArrow2 = texture("arrow2");
  m_pArrow3 = texture("arrow3");
  m_pCursor = texture("cursor");
  m_pQuestLog = std::make_unique<CQuestLogWindow>();
  // The quest index may have been set before the window existed, for instance by LoadState, so the
  // new pages get their logs here. Without a valid assigned quest the quest page is left without
  // one.
  if (HasActiveQuest())
    m_pQuestLog->GetQuestPage().SetLog(m_quests.GetActiveLog(), &m_pQuestLog->GetNotifications());
  m_pQuestLog->GetMissionPage().SetLog(m_missions.GetActiveLog(), &m_pQuestLog->GetNotifications());
  SetQuestSounds(std::make_unique<CChatResSound>(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "QuestAccepted")),
                 std::make_unique<CChatResSound>(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "QuestCompleted")));
  m_bResourcesLoaded = true;
  return true;
}

CChatSound* CDialogManager::GetSelectSound() const { return m_pSelect.get(); }
CChatSound* CDialogManager::GetMoveSound() const { return m_pMove.get(); }

// A quest or mission started from a conversation runs while m_iCurrent is still set, so the
// conversation must be asked last.
CDialogBlock* CDialogManager::GetRunningBlock() const {
  if (CDialogBlock* mission = m_missions.GetRunning())
    return mission;
  if (CDialogBlock* quest = m_quests.GetRunning())
    return quest;
  return CurrentConversation();
}

void CDialogManager::PlayChat(const char* id) {
  if (CDialogBlock* block = GetRunningBlock())
    block->GetChat()->Play(id, m_pDisplay.get());
}

void CDialogManager::PlayChatOptions(const int* flags, int count) {
  if (CDialogBlock* block = GetRunningBlock())
    block->GetChat()->PlayOptions(flags, count, m_pDisplay.get());
}

void CDialogManager::PlayChatWithChoices(const char* id, const int* flags, int count) {
  if (CDialogBlock* block = GetRunningBlock())
    block->GetChat()->PlayWithChoices(id, flags, count, m_pDisplay.get());
}

int CDialogManager::GetChoice() {
  CDialogBlock* block = GetRunningBlock();
  return block ? block->GetChat()->GetChoice() : 0;
}

void CDialogManager::Render(bool showQuestLog) {
  CDialogBlock* block = GetRunningBlock();
  if (!block) {
    if (showQuestLog)
      RenderQuestLog();
    return;
  }
  // A script that runs without loaded resources draws nothing, and the quest log stays hidden as
  // well.
  if (!m_pDisplay)
    return;
  // The fonts are made on the first frame that needs them. Both are built before either member is
  // set, so testing m_pRegular covers the pair.
  if (!m_pRegular) {
    auto regular = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    regular->SetSize(12.0f);
    auto italic = std::make_unique<CMyFont>("Fonts\\Hel_Italic.fnt");
    italic->SetSize(12.0f);
    m_pRegular = std::move(regular);
    m_pItalic = std::move(italic);
  }
  // The fonts' batches start empty every frame: what they held is drawn already.
  m_pRegular->ResetBatch();
  m_pItalic->ResetBatch();
  // The display is drawn first so that the chat's text and cursor land on top of it.
  m_pDisplay->Render();
  block->GetChat()->Render(m_pRegular.get(), m_pItalic.get(), m_pArrow2, m_pArrow3, m_pCursor);
}

void CDialogManager::UnloadResources() {
  // The music channel's sound belongs to the mode that goes with these resources.
  SetMusicChannel(-1, nullptr);
  // Controllers hold pointers to models they do not own, so they are dropped along with the mode's
  // resources. Unlike in FinishConversation, no closing animation is played.
  m_pLuna.reset();
  m_pNPC.reset();
  m_pDisplay.reset();
  m_pRegular.reset();
  m_pItalic.reset();
  m_pQuestLog.reset();
  m_pQuestAccepted.reset();
  m_pQuestCompleted.reset();
  m_bResourcesLoaded = false;
}

bool CDialogManager::IsBusy() const { return m_iCurrent >= 0 || m_quests.IsRunning() || m_missions.IsRunning(); }

// The index needs no upper check: it is only ever set to -1 or to a position found in
// m_conversations.
CConversation* CDialogManager::CurrentConversation() const {
  return m_iCurrent >= 0 ? m_conversations[m_iCurrent].get() : nullptr;
}

bool CDialogManager::StartConversation(const char* name, CDialogController* luna, CDialogController* npc) {
  // Ownership is taken before the first test, so every refusal below deletes both controllers.
  // Callers must pass heap objects and must not use them after a false result.
  std::unique_ptr<CDialogController> lunaOwned(luna), npcOwned(npc);
  if (IsBusy() || !name)
    return false;
  for (size_t i = 0; i < m_conversations.size(); ++i) {
    CConversation* conversation = m_conversations[i].get();
    if (strcasecmp(conversation->GetName(), name) != 0)
      continue;
    // The export has to precede Begin, whose block tests may read the variables.
    CDialogVars::GetInstance()->ExportGameState();
    // The If blocks' tests ("ContinueQuest", "StartQuest") ask for the conversation
    // that starts.
    m_iCurrent = static_cast<int>(i);
    // A conversation with no applicable block gives the index back, and the search goes on in case
    // a later entry has the same name.
    if (!conversation->Begin()) {
      m_iCurrent = -1;
      continue;
    }
    // Clearing both flags gives each conversation a fresh start: a quest may be assigned again,
    // and an interrupt requested while nothing ran does not hit this conversation.
    m_bQuestAssigned = false;
    m_bInterrupt = false;
    m_pLuna = std::move(lunaOwned);
    m_pNPC = std::move(npcOwned);
    LowerMusic();
    return true;
  }
  return false;
}

// A conversation stands still while a quest or mission script runs above it, and an interrupt
// request waits until the conversation has its turn again. The quest log window is updated only
// when nothing runs. The fader steps in every case.
void CDialogManager::Update(float dt) {
  if (m_missions.IsRunning()) {
    m_missions.Update(dt);
  } else if (m_quests.IsRunning()) {
    m_quests.Update(dt);
  } else if (CConversation* conversation = CurrentConversation()) {
    if (m_bInterrupt)
      HandleInterrupt();
    // After an interrupt has stopped the block this call has nothing to execute, IsActive is
    // false, and the conversation is finished in the same frame.
    conversation->Update(dt);
    if (!conversation->IsActive())
      FinishConversation();
  }
  else if (m_pQuestLog)
    m_pQuestLog->Update(dt, m_pSelect.get(), m_pMove.get());
  m_fader.Step(dt);
}

void CDialogManager::HandleInterrupt() {
  CConversation* conversation = CurrentConversation();
  if (!conversation || m_quests.IsRunning() || m_missions.IsRunning())
    return;
  conversation->Stop();
  m_bInterrupt = false;
  // The path is cleared only once the conversation has really stopped. While a chat plays, Stop
  // keeps the block, which still executes on that path.
  if (!conversation->IsActive())
    GetConversationPath().Clear();
}

// The steps depend on their order: variables are imported before the log pages are refreshed, and
// the controllers play their last animation before they are deleted.
void CDialogManager::FinishConversation() {
  m_iCurrent = -1;
  CDialogVars::GetInstance()->ImportGameState();
  if (m_pLuna)
    m_pLuna->Play("normal");
  if (m_pNPC)
    m_pNPC->Play("normal");
  m_pLuna.reset();
  m_pNPC.reset();
  if (m_bResourcesLoaded)
    RefreshQuestLog();
  if (g_pTextConsole)
    g_pTextConsole->Print("Finished conversation\n");
  RestoreMusic();
}

// Stops the topmost script only. A stopped conversation keeps m_iCurrent, its controllers and the
// lowered music until the next Update finds it inactive and calls FinishConversation.
void CDialogManager::StopScripts() {
  if (m_missions.IsRunning())
    m_missions.StopRunning();
  else if (m_quests.IsRunning())
    m_quests.StopRunning();
  else if (CConversation* conversation = CurrentConversation())
    conversation->Stop();
  GetQuestPath().Clear();
  GetConversationPath().Clear();
}

void CDialogManager::Reset() {
  StopScripts();
  AbandonQuest();
  m_missions.SetActiveIndex(0);
  ResetNPCRecords();
}

// Takes ownership of both. Never pass a controller the manager already holds: reset would delete
// it and keep the dangling pointer.
void CDialogManager::SetControllers(CDialogController* luna, CDialogController* npc) {
  m_pLuna.reset(luna);
  m_pNPC.reset(npc);
}

void CDialogManager::PlayControllerAnimation(bool luna, const char* animation) {
  CDialogController* controller = luna ? m_pLuna.get() : m_pNPC.get();
  if (controller)
    controller->Play(animation);
}

// Compares with the controller's name, not the conversation's, so it is false when the
// conversation was started without an NPC controller.
bool CDialogManager::IsTalkingTo(const char* name) const {
  return m_pNPC && name && strcasecmp(m_pNPC->GetName(), name) == 0;
}

const char* CDialogManager::GetConversationName() const {
  CConversation* conversation = CurrentConversation();
  return conversation ? conversation->GetName() : nullptr;
}

// The pointer leads straight into the manager's table, so a write through it takes effect at once
// and goes into the next save.
uint8_t* CDialogManager::GetNPCRecord(const char* name) {
  int index = GetNPCIndex(name);
  return index < 0 ? nullptr : m_aNPCRecords[index];
}

uint8_t* CDialogManager::GetCurrentNPCRecord() {
  const char* name = GetConversationName();
  return name ? GetNPCRecord(name) : nullptr;
}

// The other four flags are kept, so introductions and the shown trade, play and learn hints
// survive.
void CDialogManager::ResetNPCRecords() {
  for (auto& record : m_aNPCRecords) {
    record[NPC_GREETED] = 0;
    record[NPC_QUEST_OFFERED] = 0;
  }
}

namespace {

// With a music setting of 10, the factor 0.05 gives a level of 0.5 and the factor 0.1 gives 1.0.
// The sound setting is read only because the getter fills in both.
void ApplyMusicLevel(float factor, int buffer, CSoundHandle* sound) {
  int soundSetting = 0, music = 0;
  CGameData::GetInstance()->GetVolumeSettings(&soundSetting, &music);
  float level = factor * static_cast<float>(music);
  if (sound)
    sound->SetVolume(buffer, level, level);
  else if (g_pSoundManager)
    g_pSoundManager->SetMusicVolume(level, level);
}

}  // namespace

void CDialogManager::LowerMusic() { ApplyMusicLevel(0.05f, m_iMusicBuffer, m_pMusicSound); }

// The level is computed afresh from the setting, not remembered from before, so a setting changed
// during the conversation counts here.
void CDialogManager::RestoreMusic() { ApplyMusicLevel(0.1f, m_iMusicBuffer, m_pMusicSound); }

// A negative index also drops the sound, which lets ApplyMusicLevel choose its target by the
// pointer alone. The sound is not owned, and no volume changes until the next LowerMusic or
// RestoreMusic.
void CDialogManager::SetMusicChannel(int bufferIndex, CSoundHandle* sound) {
  m_iMusicBuffer = bufferIndex;
  m_pMusicSound = bufferIndex >= 0 ? sound : nullptr;
}

void CDialogManager::SaveState(CSaveSlot& slot) const {
  slot.SetInt(CSaveSlot::OFS_ASSIGNED_QUEST, m_quests.GetActiveIndex());
  slot.SetInt(CSaveSlot::OFS_ACTIVE_MISSION, m_missions.GetActiveIndex());
  // The table is copied as raw bytes, six per villager and 72 for twelve. Changing the number or
  // order of the flags or villagers changes the meaning of existing saves.
  std::memcpy(slot.Region(CSaveSlot::OFS_NPC_RECORDS), m_aNPCRecords, sizeof m_aNPCRecords);
}

void CDialogManager::SaveState() const { SaveState(CGameData::GetInstance()->GetLiveSlot()); }

// Call this after Load, which sets the active mission to 0. The log window is not touched here;
// LoadResources gives its pages the logs that match these indices.
void CDialogManager::LoadState(const CSaveSlot& slot) {
  m_quests.SetActiveIndex(slot.GetInt(CSaveSlot::OFS_ASSIGNED_QUEST));
  m_missions.SetActiveIndex(slot.GetInt(CSaveSlot::OFS_ACTIVE_MISSION));
  std::memcpy(m_aNPCRecords, slot.Region(CSaveSlot::OFS_NPC_RECORDS), sizeof m_aNPCRecords);
}

void CDialogManager::LoadState() { LoadState(CGameData::GetInstance()->GetLiveSlot()); }

void CDialogManager::ToggleQuestLog() {
  // Toggle returning false means the window has closed, and only then is the select sound played.
  if (m_pQuestLog && !m_pQuestLog->Toggle() && m_pSelect)
    m_pSelect->Play();
}

bool CDialogManager::IsQuestLogOpen() const { return m_pQuestLog && m_pQuestLog->IsOpen(); }

void CDialogManager::ShowQuestPage() {
  if (m_pQuestLog)
    m_pQuestLog->ShowQuestPage();
}

void CDialogManager::ShowMissionPage() {
  if (m_pQuestLog)
    m_pQuestLog->ShowMissionPage();
}

// The window exists only between LoadResources and UnloadResources; the null test lets quest
// operations run outside that span.
void CDialogManager::RefreshQuestLog() {
  if (m_pQuestLog)
    m_pQuestLog->RefreshPages();
}

void CDialogManager::RenderQuestLog() {
  if (m_pQuestLog)
    m_pQuestLog->Render();
}
