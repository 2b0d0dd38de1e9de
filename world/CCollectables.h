// Items lying in the world that Luna takes by walking over them: each pickup is a
// render object (owned by whoever made it) and an item name. Taking one puts the
// item into her inventory and shows a congratulation over cinema bars until the
// player confirms. One object for the whole run. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CFont;
class CFrustum;
class CMsg2;
class CObj;
class CSmartRenderer;

class CCollectables {
 public:
  static constexpr size_t NAME_SIZE = 64;
  static constexpr size_t MESSAGE_SIZE = 512;
  // 20 inches, squared, measured across the ground only.
  static constexpr float REACH_SQUARED = 400.0f;
  static constexpr float VIEW_ANGLE = 0.19625f;

  static CCollectables* GetInstance();

  void Add(CObj* object, const char* itemName);
  // True on the frame an item was taken. While the message shows, Select closes it
  // and nothing is taken.
  bool CheckPickup(const QVec3& position);
  void Render(CSmartRenderer* renderer, const QMatrix* camera, const CFrustum* frustum);
  void DrawMessage(CFont* font);
  void CloseMessage();
  // Forgets every pickup; a message shown stays.
  void Clear();
  // Forgets the pickups of that object (its owner is about to delete it).
  void Remove(CObj* object);

  int GetCount() const { return static_cast<int>(m_pickups.size()); }
  CObj* GetObject(int i) const { return m_pickups[static_cast<size_t>(i)]->object; }
  const char* GetItemName(int i) const { return m_pickups[static_cast<size_t>(i)]->name; }
  bool IsMessageShown() const { return m_pMessage != nullptr; }
  const char* GetMessageText() const { return m_szMessage; }

 private:
  CCollectables();
  ~CCollectables();

  struct CPickup {
    CObj* object;
    char name[NAME_SIZE];
  };
  std::vector<std::unique_ptr<CPickup>> m_pickups;
  std::unique_ptr<CMsg2> m_pMessage;
  char m_szMessage[MESSAGE_SIZE] = {};
};
