// The "questlog" mode: the sample game's map, marks, logs and quest log window,
// drawn over the viewer's picture as the world would draw them.
#include "tools/viewer/ViewerQuestLog.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Ostrel_src/CVFS.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogVars.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "world/minimap.h"

namespace {

// Shows the minimap or the quest log window on a fixed sample state. The opener accepts four
// words, checks that the resource list can be opened, loads the phrases if there are none and
// installs the resource manager before building the scene. The constructor sets the dialog
// variables and then builds either the map or the window, never both; Draw picks its branch by
// whether m_pMap is set. Chat input is redirected to a member of the scene for as long as the
// scene lives.
constexpr const char* kViewerQuestLogList = "World\\Config\\res_questlog.xml";

class CQuestLogScene : public CViewerScene {
 public:
  CQuestLogScene(const std::string& what, std::unique_ptr<CResManager> resources)
      : m_what(what), m_pResources(std::move(resources)) {
    // The address of a member is handed out here, so the destructor has to withdraw it before the
    // scene goes away.
    SetChatInputOverride(&m_input);
    CDialogVars* vars = CDialogVars::GetInstance();
    // A quest under way: herbs being picked, the bringing done, the well impossible;
    // the mission's lake visit done.
    vars->SetInt("Luna.Items.Herb", 2);
    vars->SetInt("Herbs.Pick", 0);
    vars->SetInt("Herbs.Bring", 1);
    vars->SetInt("Herbs.Well", -1);
    vars->SetInt("Mission1.Lake", 1);
    vars->SetInt("Mission1.Tower", 0);
    if (m_what == "map") {
      m_pMap = std::make_unique<CMiniMap>("map1", 15000.0f);
      CMiniMapMarkList* marks = GetMiniMapMarks();
      marks->SetMark("Mark.Meadow", 1);
      marks->SetMark("Mark.Lake", 2);
      marks->SetMark("Mark.Well", 3);
      MatrixIdentity(&m_camera);
      // m_luna and m_camera go in by address, and Draw changes them in place without adding the
      // icon again. Both must outlive the map, and the destructor drops the map first.
      m_pMap->AddIconByName("arrow", 0.2f, m_luna, &m_camera, "girl", false);
      return;
    }
    m_pQuest = std::make_unique<CQuestLog>("Herbs");
    m_pMission = std::make_unique<CQuestLog>("Mission1");
    m_pGlobal = std::make_unique<CQuestLog>("Global");
    m_pWindow = std::make_unique<CQuestLogWindow>();
    // The pages get bare pointers while the scene owns the logs. The destructor resets the window
    // first, so the logs outlive the pages that use them.
    m_pWindow->GetQuestPage().SetLog(m_pQuest.get(), &m_pWindow->GetNotifications());
    m_pWindow->GetMissionPage().SetLog(m_pMission.get(), &m_pWindow->GetNotifications());
    if (m_what == "notice") {
      // A log without this objective adds no notification. This mode returns before Toggle, unlike
      // the two page modes.
      if (CQuestObjective* done = m_pGlobal->FindObjective("Quest.Completed"))
        m_pWindow->AddNotification(done, nullptr);
      return;
    }
    if (m_what == "missions")
      m_pWindow->ShowMissionPage();
    else
      m_pWindow->ShowQuestPage();
    m_pWindow->Toggle();
  }
  ~CQuestLogScene() override {
    // Window and map go while the input override and the resource manager are still in place.
    m_pWindow.reset();
    m_pMap.reset();
    SetChatInputOverride(nullptr);
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    const float dt = static_cast<float>(timeMs - m_lastTime) / 1000.0f;
    m_lastTime = timeMs;
    const float t = static_cast<float>(timeMs) / 1000.0f;
    if (m_pMap) {
      // Luna walks a circle around the well, looking where she goes.
      m_luna[0] = 3000.0f * std::cos(t * 0.5f);
      m_luna[1] = 3000.0f * std::sin(t * 0.5f);
      // The angle grows by half a radian a second, one round in about 12.6 s. This row is the
      // direction of travel, the tangent of the circle: at t = 0 Luna is at (3000, 0) and the row
      // holds (0, 1), along +y.
      m_camera._21 = -std::sin(t * 0.5f);
      m_camera._22 = std::cos(t * 0.5f);
      m_pMap->Update(dt);
      m_pMap->Render();
      return;
    }
    // The notice shows from its full fade-in on (2 s), ticking, for the first frame.
    m_pWindow->Update(timeMs == 0 && m_what == "notice" ? 2.3f : dt, nullptr, nullptr);
    m_pWindow->Render();
  }

 private:
  std::string m_what;
  std::unique_ptr<CResManager> m_pResources;
  std::unique_ptr<CMiniMap> m_pMap;
  std::unique_ptr<CQuestLog> m_pQuest, m_pMission, m_pGlobal;
  std::unique_ptr<CQuestLogWindow> m_pWindow;
  SChatInput m_input;
  float m_luna[3] = {3000, 0, 0};
  QMatrix m_camera;
  uint32_t m_lastTime = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerQuestLog(const std::string& argument) {
  // The constructor treats a word it does not know like "quests", so wrong ones have to be stopped
  // here.
  if (argument != "map" && argument != "quests" && argument != "missions" && argument != "notice") {
    std::fprintf(stderr, "questlog: expected map, quests, missions or notice, got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(kViewerQuestLogList) : nullptr;
  if (!file) {
    std::fprintf(stderr, "questlog: the game folder has no %s\n", kViewerQuestLogList);
    return nullptr;
  }
  // Opened only to see that it is there; LoadList takes the name again further down.
  g_pFileOpener->Close(file);
  // Texts with key pictures need the key sets of the game folder.
  if (!AreKeySetsCreated() && std::filesystem::exists("buttons.ini"))
    CreateKeySets();
  if (CPhraseManager::GetInstance()->GetCount() == 0)
    CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml");
  auto resources = std::make_unique<CResManager>();
  // Stays valid when the scene takes over the manager: moving the unique_ptr does not move the
  // object it owns.
  g_pResManager = resources.get();
  resources->LoadList(kViewerQuestLogList);
  return std::make_unique<CQuestLogScene>(argument, std::move(resources));
}
