// The minimap picture chooser.
#include "world/maptexturechooser.h"

#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"
#include "world/minimap.h"

// Turns the slot's sector locks into a picture number, testing the widest opening first, and hands
// the minimap the matching picture, looked up at construction, when that number differs from the
// last one.
int ChooseMiniMapPicture(const CSaveSlot& slot) {
  auto open = [&slot](int sector) { return !slot.IsSectorLocked(sector); };
  if (open(1) && open(2) && open(3) && open(4) && open(5) && open(6))
    return 3;
  if (open(1) && open(2) && open(4) && open(5))
    return 2;
  if (open(1) && open(2))
    return 1;
  return 0;
}

CMiniMapTextureChooser::CMiniMapTextureChooser() {
  static const char* const kNames[4] = {"map1", "map2", "map3", "map4"};
  for (int i = 0; i < 4; ++i) {
    CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, kNames[i]);
    m_apTextures[i] = res ? res->m_pTexture : nullptr;
  }
}

void CMiniMapTextureChooser::Update(CMiniMap* map) { Update(map, CGameData::GetInstance()->GetLiveSlot()); }

void CMiniMapTextureChooser::Update(CMiniMap* map, const CSaveSlot& slot) {
  const int index = ChooseMiniMapPicture(slot);
  // m_iIndex starts at 0, so a map built with the first picture is left alone until sectors 1 and
  // 2 are both open.
  if (index == m_iIndex)
    return;
  if (map)
    map->SetTexture(m_apTextures[index]);
  m_iIndex = index;
}
