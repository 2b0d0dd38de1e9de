// Conversations.
#include "dialog/CConversation.h"

#include "dialog/CActionsBlock.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CStatetment.h"
#include "resources/xml.h"

// Runs scripts that each own one chat file, and an NPC's list of top-level If blocks. Begin only
// selects the first applicable block; later Update calls execute it until Execute returns true.
// While a chat plays, Update advances that chat alone, so the current block waits until it is
// over.
CDialogBlock::CDialogBlock(const char* name)
    : m_name(name ? name : ""), m_pChat(std::make_unique<CChatFile>(CChatFile::MakeFileName(m_name.c_str()).c_str())) {}

CDialogBlock::~CDialogBlock() = default;

bool CDialogBlock::IsChatPlaying() const { return m_pChat && m_pChat->IsPlaying(); }

bool CDialogBlock::IsActive() { return IsChatPlaying(); }

void CDialogBlock::Update(float dt) {
  if (!IsChatPlaying())
    return;
  CDialogManager* manager = CDialogManager::GetInstance();
  m_pChat->Update(dt, manager ? manager->GetSelectSound() : nullptr, manager ? manager->GetMoveSound() : nullptr,
                  manager ? manager->GetChatDisplay() : nullptr);
}

CConversation::CConversation(const char* name) : CDialogBlock(name) {
  CXMLDocument document;
  std::string file = std::string("Dialogs\\NPCs\\") + GetName() + ".xml";
  if (!document.LoadFile(file.c_str(), true))
    return;
  const CXMLTag* root = document.GetTag("Conversations");
  if (!root)
    return;
  const CScriptFileScope reading(file);
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next)
    m_blocks.push_back(std::make_unique<CIfBlock>(node->item));
}

CConversation::~CConversation() = default;

bool CConversation::Begin() {
  if (IsActive())
    return false;
  for (const auto& block : m_blocks) {
    if (block->IsApplicable(GetConversationPath())) {
      m_pCurrent = block.get();
      return true;
    }
  }
  return false;
}

// Both tests are needed: a chat may still be playing after its block has finished, and a block may
// be current with no chat on screen.
bool CConversation::IsActive() { return m_pCurrent != nullptr || IsChatPlaying(); }

void CConversation::Update(float dt) {
  if (IsChatPlaying()) {
    CDialogBlock::Update(dt);
    return;
  }
  if (m_pCurrent && m_pCurrent->Execute(GetConversationPath(), dt))
    m_pCurrent = nullptr;
}

// A playing chat makes this a no-op, so the current block stays and IsActive remains true.
void CConversation::Stop() {
  if (!IsChatPlaying())
    m_pCurrent = nullptr;
}
