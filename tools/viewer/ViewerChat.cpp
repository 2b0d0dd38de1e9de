// The "chat" mode: bars, portrait, lines and answers of one chat through CChatPlayer,
// with the portraits, arrows, cursor and sounds of the game folder's lists.
#include "tools/viewer/ViewerChat.h"

#include <cstdio>
#include <memory>

#include "Ostrel_src/CVFS.h"
#include "dialog/CChatFile.h"
#include "resources/qwresource.h"

namespace {

class CChatScene : public CViewerScene {
 public:
  CChatScene(std::unique_ptr<CResManager> resources, const std::string& name, std::string id)
      : m_pResources(std::move(resources)), m_player(name.c_str()), m_id(std::move(id)) {
    SetChatInputOverride(&m_input);
    m_player.Play(m_id.c_str());
  }
  ~CChatScene() override {
    SetChatInputOverride(nullptr);
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = QVec3(0, 0, 0);
    *radius = 1;
  }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // A scripted player: a press every two seconds while lines show, a Down once a
    // second while choosing, Select after the last answer.
    m_input = SChatInput{};
    const uint32_t step = timeMs / 1000;
    if (step != m_lastStep) {
      m_lastStep = step;
      CDialog* chat = m_player.GetFile().GetCurrent();
      if (chat && chat->IsChoosing()) {
        CChatChoiceList* list = chat->GetChoices();
        if (list->GetCurrent() + 1 < list->GetCount())
          m_input.down = true;
        else
          m_input.select = true;
      } else if (step % 2 == 0) {
        m_input.select = true;
      }
    }
    const float dt = static_cast<float>(timeMs - m_lastTime) / 1000.0f;
    m_lastTime = timeMs;
    if (m_player.IsPlaying())
      m_player.Update(dt);
    else
      m_player.Play(m_id.c_str());
    m_player.Render();
  }

 private:
  std::unique_ptr<CResManager> m_pResources;  // made before the player looks its pictures up
  CChatPlayer m_player;
  std::string m_id;
  SChatInput m_input;
  uint32_t m_lastStep = 0;
  uint32_t m_lastTime = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerChat(const std::string& argument) {
  const size_t comma = argument.find(',');
  if (comma == std::string::npos || comma == 0 || comma + 1 >= argument.size()) {
    std::fprintf(stderr, "chat: expected \"NAME,ID\", got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  // The lists the folder has; without them the chat shows bars and text only.
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : {"Widgets\\Config\\res.xml", "Dialogs\\Config\\res_portraits.xml"}) {
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    if (!file)
      continue;
    g_pFileOpener->Close(file);
    resources->LoadList(list);
  }
  return std::make_unique<CChatScene>(std::move(resources), argument.substr(0, comma), argument.substr(comma + 1));
}
