// The pickups of the world.
#include "world/CCollectables.h"

#include <cstdio>

#include "dialog/CChatDisplay.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CWordArray.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CPhraseManager.h"
#include "scene/obj.h"
#include "scene/smartrender.h"

// Keeps a list of pickups and at most one open message, in a single instance created on first use.
// CheckPickup takes the first pickup in reach, moves its item into the inventory, builds the
// message and drops the entry; while that message is open, further calls only wait for the
// confirming key. Render and DrawMessage show the two parts separately. The render objects are
// only pointed to, so an owner must call Remove before deleting one.
CCollectables* CCollectables::GetInstance() {
  static CCollectables instance;
  return &instance;
}

CCollectables::CCollectables() = default;
CCollectables::~CCollectables() = default;

void CCollectables::Add(CObj* object, const char* itemName) {
  auto pickup = std::make_unique<CPickup>();
  pickup->object = object;
  // The name is copied, cut to 63 characters if longer; a null name becomes an empty one.
  snprintf(pickup->name, sizeof(pickup->name), "%s", itemName ? itemName : "");
  m_pickups.push_back(std::move(pickup));
}

bool CCollectables::CheckPickup(const QVec3& position) {
  if (m_pMessage) {
    if (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed())
      CloseMessage();
    return false;
  }
  for (auto it = m_pickups.begin(); it != m_pickups.end(); ++it) {
    QVec3 at;
    (*it)->object->GetPosition(&at);
    const float dx = at.x - position.x, dy = at.y - position.y;
    // Height is ignored and the limit itself is out of reach: 19 units away gives 361 and is
    // taken, 20 gives 400 and is not.
    if (dx * dx + dy * dy >= REACH_SQUARED)
      continue;
    if (!GetLunaInventory()->AddItem((*it)->name, 1))
      return false;  // no room: it stays where it lies
    const char* caption = CItemDatabase::GetInstance()->GetCaption((*it)->name);
    snprintf(m_szMessage, sizeof(m_szMessage), "%s %s", CPhraseManager::GetInstance()->GetPhrase("grats"),
             caption ? caption : (*it)->name);
    m_pMessage = std::make_unique<CMsg2>(m_szMessage, 0, 20.0f);
    // Erasing frees the name, which AddItem and the message text still needed, so it comes last.
    // The iterator is invalid afterwards, hence the immediate return.
    m_pickups.erase(it);
    return true;
  }
  return false;
}

void CCollectables::Render(CSmartRenderer* renderer, const QMatrix* camera, const CFrustum* frustum) {
  for (const auto& pickup : m_pickups)
    if (IsObjectInView(pickup->object, camera, VIEW_ANGLE, frustum))
      renderer->Push(pickup->object);
}

void CCollectables::DrawMessage(CFont* font) {
  if (!m_pMessage)
    return;
  DrawCinemaBars(127);
  m_pMessage->Render(font, -1, nullptr);
}

void CCollectables::CloseMessage() {
  m_pMessage.reset();
  m_szMessage[0] = 0;
}

void CCollectables::Clear() { m_pickups.clear(); }

void CCollectables::Remove(CObj* object) {
  // Only pointers are compared; the object itself is not touched.
  std::erase_if(m_pickups, [object](const std::unique_ptr<CPickup>& p) { return p->object == object; });
}
