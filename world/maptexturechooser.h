// The minimap's picture follows how much of the world is open: four pictures
// "map1" .. "map4", chosen from the six sector lock bytes of the live save slot.
// Main thread only.
#pragma once

class CMiniMap;
class CSaveSlot;
class CTexture;

// 3 when no sector is locked; else 2 when sectors 1, 2, 4 and 5 are open; else 1
// when sectors 1 and 2 are open; else 0.
int ChooseMiniMapPicture(const CSaveSlot& slot);

class CMiniMapTextureChooser {
 public:
  // Looks the four pictures up in the texture group; the minimap starts with the first.
  CMiniMapTextureChooser();
  // Gives the minimap the picture of the live slot's locks when it changed.
  void Update(CMiniMap* map);
  void Update(CMiniMap* map, const CSaveSlot& slot);

  int GetIndex() const { return m_iIndex; }
  CTexture* GetTexture(int i) const { return m_apTextures[i]; }

 private:
  CTexture* m_apTextures[4] = {};
  int m_iIndex = 0;
};
