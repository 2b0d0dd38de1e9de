// The battle interface's fighter widgets: each fighter's energy-cell row and level
// number, placed from the interface's part table (pet on the left, enemy on the
// right). The battle mode owns one and hands it to its interface. Main thread only.
#pragma once
#include <memory>

#include "combat/CAnimalLevelRenderer.h"
#include "combat/CCombatGUI.h"
#include "combat/CEnergyCells.h"

class CCombatGUIWidgets : public CCombatGUIFighterWidgets {
 public:
  // Parts of the layout: energy cells, their backgrounds, the level numbers and
  // the part whose two textures are the cell and its background.
  static constexpr int PET_CELLS = 31, PET_BACKGROUNDS = 21, ENEMY_CELLS = 51, ENEMY_BACKGROUNDS = 41;
  static constexpr int PET_LEVEL = 64, ENEMY_LEVEL = 65, CELL_TEXTURES = 122;

  void Create(const CCombatGUI& gui, CTexture* digits) override;
  void Destroy() override;
  void SetPetEnergyHighlight(int cells) override;
  void RenderLevel(int side, int level, uint8_t r, uint8_t g, uint8_t b) override;
  void RenderEnergy(int side, int count) override;

  // Side 0 the pet, 1 the enemy; null before Create.
  CEnergyCells* GetEnergy(int side) const { return m_apEnergy[side].get(); }
  CAnimalLevelRenderer* GetLevel(int side) const { return m_apLevel[side].get(); }

 private:
  std::unique_ptr<CEnergyCells> m_apEnergy[2];
  std::unique_ptr<CAnimalLevelRenderer> m_apLevel[2];
  float m_fDigitSize = 0;
};
