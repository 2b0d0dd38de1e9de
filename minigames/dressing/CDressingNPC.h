// What the opinion board shows of one villager: the name, the portrait, the icon of
// the mini-game the villager offers and the mood the offer needs. Filled by the
// dressing game from "DressingLuna\Config\Opinions.xml". Main thread only.
#pragma once

class CTexture;

struct CDressingNPC {
  static constexpr int NAME_SIZE = 256;
  // A threshold the mood never reaches.
  static constexpr float NEVER = 2.0f;

  char m_szName[NAME_SIZE] = {};
  CTexture* m_pPortrait = nullptr;  // not owned
  CTexture* m_pGameIcon = nullptr;  // not owned
  float m_fGameMood = NEVER;
};

