// The battle interface's energy rows and level numbers.
#include "combat/CCombatGUIWidgets.h"

// Part numbers in a row are consecutive, so cell i sits at the row's first part plus i: the
// enemy's cell 3 is part 54 and its background part 44. Assigning to the owning pointers frees the
// widgets of an earlier call.
void CCombatGUIWidgets::Create(const CCombatGUI& gui, CTexture* digits) {
  const SCombatGUIPart& textures = gui.GetPart(CELL_TEXTURES);
  const int cells[2] = {PET_CELLS, ENEMY_CELLS}, backgrounds[2] = {PET_BACKGROUNDS, ENEMY_BACKGROUNDS};
  const int levels[2] = {PET_LEVEL, ENEMY_LEVEL};
  // The pet's part sets the digit size for both sides, and RenderLevel reuses it.
  m_fDigitSize = gui.GetPart(PET_LEVEL).m_fWidth;
  for (int side = 0; side < 2; ++side) {
    const bool left = side == 0;
    auto energy = std::make_unique<CEnergyCells>(textures.m_pTexture, textures.m_pTexture2, left);
    // The row's first cell and first background give the size for the whole row.
    energy->SetCellSize(gui.GetPart(cells[side]).m_fWidth, gui.GetPart(cells[side]).m_fHeight);
    energy->SetBackgroundSize(gui.GetPart(backgrounds[side]).m_fWidth, gui.GetPart(backgrounds[side]).m_fHeight);
    for (int i = 0; i < CEnergyCells::CELLS; ++i)
      energy->SetPositions(i, gui.GetPart(cells[side] + i).m_vPosition, gui.GetPart(backgrounds[side] + i).m_vPosition);
    m_apEnergy[side] = std::move(energy);
    auto level = std::make_unique<CAnimalLevelRenderer>(digits, 0.0f, 0.0f);
    level->SetPosition(gui.GetPart(levels[side]).m_vPosition, left);
    level->SetStyle(m_fDigitSize, 128, 128, 128, 128);
    m_apLevel[side] = std::move(level);
  }
}

// After this the highlight and render calls do nothing, because they test the pointers first.
void CCombatGUIWidgets::Destroy() {
  for (int side = 0; side < 2; ++side) {
    m_apEnergy[side].reset();
    m_apLevel[side].reset();
  }
}

void CCombatGUIWidgets::SetPetEnergyHighlight(int cells) {
  if (m_apEnergy[0])
    m_apEnergy[0]->SetHighlight(cells);
}

void CCombatGUIWidgets::RenderLevel(int side, int level, uint8_t r, uint8_t g, uint8_t b) {
  if (side < 0 || side > 1 || !m_apLevel[side])
    return;
  // Level and colour are set again before each draw; alpha stays 128.
  m_apLevel[side]->SetLevel(level);
  m_apLevel[side]->SetStyle(m_fDigitSize, r, g, b, 128);
  m_apLevel[side]->Render();
}

void CCombatGUIWidgets::RenderEnergy(int side, int count) {
  if (side >= 0 && side <= 1 && m_apEnergy[side])
    m_apEnergy[side]->Render(count);
}
