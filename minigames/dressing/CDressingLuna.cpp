/*
 * Runs the dressing game as one mode: it loads the room, Luna, the wardrobe panel and the
 * villagers' records, then updates and draws them each frame through one camera. Load comes before
 * Activate, which hands out the camera's matrix and dresses Luna; Update then passes what she
 * wears on to the wardrobe. The worn items live in m_Luna, and StoreOutfit copies them into the
 * dressing record on confirmation. The wardrobe, font and opinion table exist only after the
 * second resource list has loaded, hence the null tests.
 */
#include "minigames/dressing/CDressingLuna.h"

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/System/Memory/CMemCheck.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CSpaceFx.h"
#include "game/CGameData.h"
#include "game/CMyFont.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "game/GameServices.h"
#include "minigames/dressing/COpinionTable.h"
#include "minigames/dressing/CWardrobeGUI.h"
#include "game/CDressingState.h"
#include "resources/qwresource.h"
#include "scene/mouseinput.h"

CDressingLuna::CDressingLuna() {
  Vec3Normalize(&m_vCameraUp, &m_vCameraUp);
  // Luna calls back here for recolouring, because the colours are applied by the wardrobe, which
  // does not exist yet. She is a member, so the captured pointer lasts as long as she does.
  m_Luna.SetRecolour([this](bool allGroups) { ApplyOutfitColours(allGroups); });
  m_Room.SetDressingLuna(this);
}

CDressingLuna::~CDressingLuna() {
  if (m_bLoaded)
    Unload();
}

int CDressingLuna::OpenStyles(int locked) {
  switch (locked) {
    case 0: return 4;
    case 1: return 3;
    case 2: return 2;
    default: return 0;
  }
}

bool CDressingLuna::Load() {
  auto* screen = new CQWLoadScreen(NAME, true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  g_pResManager->LoadList(RES_M_LIST);
  m_bLoaded = g_pResManager->LoadList(RES_LIST);
  m_pSparkleFactory = new CSpaceParticleFactory;
  m_pSparkles = new CSpaceFx(*m_pSparkleFactory, 400, "magic2");
  g_DebugVarManager.Load("Fonts\\hel.fnt", 14);
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  m_Lights.SetPositions(m_vCameraPos);
  m_Lights.m_vFirstColour = QVec3(40, 40, 40);
  m_Lights.m_vSecondColour = QVec3(70, 70, 70);
  m_Camera.SetNearFar(10, 5000);
  m_Room.SetCamera(&m_Camera);
  m_Room.SetLights(&m_Lights);
  m_Room.Load();
  if (m_bLoaded) {
    m_pFont = new CMyFont("Fonts\\hel.fnt");
    m_pFont->SetSize(12);
    // As many styles open in every group as "Outfits.Locked" allows, first style first.
    const int open = OpenStyles(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_OUTFITS_LOCKED));
    // With a locked value of 2, open is 2, so styles 0 and 1 become available in all four groups
    // and styles 2 and 3 do not. This has to precede m_Luna.Load, which takes the availability
    // from the dressing record.
    for (int g = 0; g < CDressedLuna::GROUPS; ++g)
      for (int s = 0; s < CDressedLuna::STYLES; ++s)
        GetDressingState().SetAvailable(g, s, s < open);
    m_Luna.Load();
    m_pWardrobe = new CWardrobeGUI;
    LoadNPCRecords(m_aNPC);
    m_pOpinions = new COpinionTable;
    m_pOpinions->Load();
    m_pWardrobe->SetNPCs(m_aNPC, m_pOpinions);
    m_pWardrobe->SetLuna(&m_Luna);
    m_pWardrobe->SetCamera(&m_Camera);
    m_Pause.Load(PAUSE_FILE, "Exit-Wendamor");
  }
  EndLoadScreen();
  return m_bLoaded;
}

void CDressingLuna::Unload() {
  delete m_pOpinions;
  m_pOpinions = nullptr;
  m_Pause.Unload();
  delete m_pFont;
  m_pFont = nullptr;
  delete m_pWardrobe;
  m_pWardrobe = nullptr;
  m_Room.Unload();
  m_Luna.Unload();
  delete m_pSparkles;
  m_pSparkles = nullptr;
  delete m_pSparkleFactory;
  m_pSparkleFactory = nullptr;
  g_DebugVarManager.Unload();
  g_pResManager->UnloadList(RES_LIST);
  g_pResManager->UnloadList(RES_M_LIST);
  // The records point at textures they do not own, so they are emptied once the lists are gone and
  // no stale portrait or icon pointer stays behind.
  for (CDressingNPC& npc : m_aNPC)
    npc = CDressingNPC();
  m_bLoaded = false;
}

bool CDressingLuna::Activate() {
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic(MUSIC, 1);
  m_FrameTime = CFrameTime{};
  m_Camera.SetActive(true);
  m_Camera.SetPosition(m_vCameraPos);
  m_Camera.LookAt(m_vCameraTarget, m_vCameraUp);
  m_Camera.Update();
  m_Camera.MakeCurrent();
  GetActivationFlags()->Set();
  m_Pause.SetActive(false);
  m_Room.Activate();
  if (m_pSparkles)
    m_pSparkles->Reset(QVec3(1, 0, 0));
  // The address is passed on, not a copy, so the matrix has to stay in place for as long as Luna
  // draws with it.
  const QMatrix* viewProjection = &m_Camera.GetViewProjection();
  m_Luna.Activate(viewProjection, &m_Lights);
  m_Luna.SetPosition(m_vLunaPos);
  m_Luna.SetFacing(5.2359877f);
  if (m_pWardrobe) {
    m_pWardrobe->SetViewProjection(viewProjection, &m_Lights);
    m_pWardrobe->SetOutfit(m_Luna.GetWornRecords());
  }
  GetMemCheck()->m_bShown = false;
  CMouseDelta::GetInstance()->m_bPin = false;
  return true;
}

// Clears the flag that Update sets when the player leaves through the pause menu.
void CDressingLuna::Deactivate() { g_bGamePaused = 0; }

void CDressingLuna::ApplyOutfitColours(bool allGroups) {
  if (m_pWardrobe)
    m_pWardrobe->ApplyColours(true, allGroups);
}

// Writes the worn items first, then each villager's mood about them; without an opinion table
// everyone gets the middle value 0.5.
void CDressingLuna::StoreOutfit() {
  const SOutfitRecord* worn = m_Luna.GetWornRecords();
  GetDressingState().WriteOutfit(worn);
  SOutfitRecord outfit[COpinionTable::OUTFIT_PARTS];
  for (int i = 0; i < COpinionTable::OUTFIT_PARTS; ++i)
    outfit[i] = worn[i];
  for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc)
    GetDressingState().SetMood(npc, m_pOpinions ? m_pOpinions->GetOpinion(npc, outfit) : 0.5f);
}

void CDressingLuna::Update() {
  // A pause gives dt 0, which stops m_FrameTime and the sparkles, while Luna and the wardrobe are
  // skipped below. The state is read before m_Pause.Update, so a change made there counts from the
  // next frame.
  m_FrameTime.dt = m_Pause.IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  const float dt = m_FrameTime.dt;
  CMouseDelta::GetInstance()->Update(dt);
  QVec3 view;
  m_Camera.GetDirection(&view);
  if (m_pSparkles)
    m_pSparkles->Update(dt, m_Camera.GetPosition(), view);
  if (!m_Pause.IsActive()) {
    m_Luna.Update(Ostrel_GetTime());
    if (m_pWardrobe) {
      m_pWardrobe->Update(dt);
      m_pWardrobe->SetOutfit(m_Luna.GetWornRecords());
    }
    m_Luna.SetPosition(m_vLunaPos);
    m_Lights.SetPositions(m_Camera.GetPosition() + QVec3(10, 0, -10));
  }
  // Leaving through the pause stores nothing.
  if (m_Pause.Update() == CMiniGamePause::RESULT_LEAVE) {
    m_Pause.SetActive(false);
    g_bGamePaused = 1;
    LeaveMode(NAME, 1);
  } else if (m_pWardrobe && m_pWardrobe->GetState() == CWardrobeGUI::STATE_CONFIRMED) {
    // Reached only if the pause did not ask to leave, so when both happen in one frame the outfit
    // is not stored.
    StoreOutfit();
    LeaveMode(NAME, 1);
  }
  GetMemCheck()->Update();
}

void CDressingLuna::Render() {
  if (g_Engine.pDevice)
    g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_NONE);
  m_Camera.Update();
  m_Frustum.Build(m_Camera);
  m_Room.Render();
  if (m_bShowGUI && m_pWardrobe)
    m_pWardrobe->Render();
  m_Luna.Render(Ostrel_GetTime());
  if (m_pSparkles)
    m_pSparkles->Render(&m_Camera.GetViewProjection());
  if (m_pFont) {
    GetMemCheck()->Draw(m_pFont);
    m_pFont->Render(false);
  }
  // Drawn after the scene and the panel so that the pause menu lies over them.
  m_Pause.Render();
  if (g_DebugVarManager.IsVisible() && m_pFont)
    g_DebugVarManager.Draw();
}

void CDressingLuna::InitActionButton() {
  OSTREL_FATAL_AT("DressingLuna", 102, "Action button inicialization not implemented");
}
