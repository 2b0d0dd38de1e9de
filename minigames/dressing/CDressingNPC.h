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

// Fills the twelve records in villager-table order: "Name" (cut to 254 characters),
// the portrait named by "FileName", the icon named by "Minigame" (none when empty),
// "GameMood" x 0.01, or NEVER when "RealMiniGame" names a game that is locked.
// Without the file or its "Opinions" element every record stays empty; villagers
// beyond the twelfth are ignored.
void LoadDressingNPCRecords(CDressingNPC (&npcs)[12]);
