// The battle interface per frame over the sample layout (145 parts): its update
// (bars, portraits, presence, twelve leaf menus, pages, the text console's lines)
// and its drawing with every menu of both sides swung in, against drawing the 145
// parts as plain textured rectangles in the same run. Each frame clears, draws and
// reads the picture back so the drawing is finished. The drawing alone is timed
// too, to tell the update's share. The ratio is printed at the end (target: under
// 4; the six glow bars draw nine quads each and every leaf is a call of its own, as
// the menus draw them). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchGameWorld.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "combat/CCombatGUI.h"

namespace {

const char kList[] = "Combat\\InWorld\\Config\\res_gui.xml";

bool BuildFolder(const SSampleGame& game) { return BuildDataFolder(game) && BuildBattleGui(game); }

// Every menu of both sides open, the bars full and glowing.
void OpenEverything(CCombatGUI& gui) {
  gui.SetBattleMode(1);
  gui.Create();
  for (SCombatGUIStatus* s : {&gui.GetPetStatus(), &gui.GetEnemyStatus()}) {
    s->m_fHealth = 0.8f;
    s->m_fAttackBar = 1;
    s->m_fSupportBar = 1;
    s->m_iEnergy = 8;
    s->m_iLevel = 12;
    for (int& c : s->m_aiCounts)
      c = 3;
  }
  gui.StartOpening();
  gui.ShowLunaSupportBar();
  gui.ShowMattSupportBar();
  gui.OpenLunaMainPage();
  gui.OpenMattMainPage();
  for (int i = 0; i < 120; ++i)
    gui.Update(1.0f / 60);
  gui.ShowPetAttackMenu();
  gui.ShowEnemyDefenceMenu();
  for (int i = 0; i < 60; ++i)
    gui.Update(1.0f / 60);
  // The sub-pages through the main pages, so that every kind of menu is drawn.
  gui.OpenLunaPotionPage();
  gui.OpenMattDebuffPage();
  for (int i = 0; i < 60; ++i)
    gui.Update(1.0f / 60);
}

void BM_BattleGuiFrame(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!world.Started() || !g_pResManager->LoadList(kList)) {
    state.SkipWithError("no interface folder");
    return;
  }
  {
    CCombatGUI gui;
    OpenEverything(gui);
    for (auto _ : state) {
      world.DrawFrame([&] {
        gui.Update(1.0f / 60);
        SetZBufferState(false, false);
        gui.Render();
      });
    }
  }
  g_DebugVarManager.Unload();
  g_pResManager->UnloadList(kList);
}
BENCHMARK(BM_BattleGuiFrame)->Unit(benchmark::kMicrosecond);

// The drawing alone, for telling the update's share from the drawing's.
void BM_BattleGuiRenderOnly(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!world.Started() || !g_pResManager->LoadList(kList)) {
    state.SkipWithError("no interface folder");
    return;
  }
  {
    CCombatGUI gui;
    OpenEverything(gui);
    for (auto _ : state) {
      world.DrawFrame([&] {
        SetZBufferState(false, false);
        gui.Render();
      });
    }
  }
  g_DebugVarManager.Unload();
  g_pResManager->UnloadList(kList);
}
BENCHMARK(BM_BattleGuiRenderOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainParts(benchmark::State& state) {
  CBenchGameWorld world(BuildFolder);
  if (!world.Started() || !g_pResManager->LoadList(kList)) {
    state.SkipWithError("no interface folder");
    return;
  }
  CCombatGUI layout;
  layout.LoadLayout("Combat\\InWorld\\Config\\interface.xml");
  CTexture* texture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "gui_circle")->m_pTexture;
  for (auto _ : state) {
    world.DrawFrame([&] {
      SetZBufferState(false, false);
      for (int i = 0; i < CCombatGUI::kParts; ++i)
        DrawScreenRect(texture, layout.GetPart(i).GetRect(), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    });
  }
  g_pResManager->UnloadList(kList);
}
BENCHMARK(BM_PlainParts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_BattleGuiFrame", "BM_PlainParts"}}, 4.0);
}
