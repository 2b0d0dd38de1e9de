// The labyrinth test level: loading, the flight, the debug keys and the drawing.
#include "minigames/labyrinth/CLabyrinth.h"

#include <string>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "dialog/CQuestLog.h"
#include "effects/CCloudRing.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicChargeFx.h"
#include "effects/CRingWaves.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSpaceFx.h"
#include "effects/CWaterSurface.h"
#include "game/CHintMessage.h"
#include "game/CMyFont.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/frustum.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "world/CWorldTerrain.h"

namespace {

// Builds, flies and draws a small sandbox level. Load reads three resource lists in turn, creates
// the scene parts and reads the level file last; Activate then sets up the camera and hands its
// matrix and the lights to those parts, so it needs Load to have run. In a frame, Update moves the
// camera before the effects that follow it and stores the frame time in m_FrameTime, which Render
// passes on to the level's drawing calls. Unload takes the parts down and releases the resource
// lists after them.
const char* const kLists[3] = {"Labyrinth\\Config\\res.xml", "World\\Config\\res_chat.xml",
                               "World\\Config\\res_inventory.xml"};
const char kLevelFile[] = "Labyrinth\\Levels\\test.xml";
// The inline pictures of the notices' font: the check boxes of codes 1..5.
const char* const kCheckBoxes[5] = {"Textures\\check_box.bmp", "Textures\\checkbox4.bmp", "Textures\\checkbox1.bmp",
                                    "Textures\\checkbox2.bmp", "Textures\\checkbox3.bmp"};

}  // namespace

// Defined here and not in the header, because the unique_ptr members point to classes the header
// only declares forward; constructing or destroying them needs the complete types that the
// includes above bring in.
CLabyrinth::CLabyrinth() = default;

CLabyrinth::~CLabyrinth() = default;

// The next list is tried only while m_bLoaded holds, so the first failure skips the later lists,
// the font, the terrain and the level file. The remaining parts are created regardless, which is
// why Activate and Update use them without a test while m_pFont and m_pTerrain are tested before
// use.
bool CLabyrinth::Load() {
  CHintMessage::GetInstance()->CreateFont();
  m_bLoaded = g_pResManager->LoadList(kLists[0]);
  if (m_bLoaded)
    m_bLoaded = g_pResManager->LoadList(kLists[1]);
  if (m_bLoaded)
    m_bLoaded = g_pResManager->LoadList(kLists[2]);
  if (m_bLoaded) {
    m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    m_pFont->SetSize(12);
    if (g_pTextureManager) {
      // The prefix is copied into a string before it is changed, so the value to restore does not
      // depend on the manager's own storage. Restoring it after the loop keeps the change from
      // reaching later texture lookups.
      const std::string saved = g_pTextureManager->GetPathPrefix();
      g_pTextureManager->SetPathPrefix("");
      for (int i = 0; i < 5; ++i)
        m_pFont->BindImage(CheckBoxCode(i), g_pTextureManager->GetTexture(kCheckBoxes[i], 3),
                           FONT_IMAGE_LINE_HEIGHT | FONT_IMAGE_OWNED, 1.0f);
      g_pTextureManager->SetPathPrefix(saved.c_str());
    }
    QVec3 light(-148, 396, 333);
    // The fourth component is 0, the usual mark of a direction as opposed to a position. The
    // vector is not normalised here; its length is about 538.
    g_vStaticLightDir = QVec4(light.x, light.y, light.z, 0);
    g_vStaticAmbient = QVec4(0.3f, 0.3f, 0.3f, 1.0f);
    g_vStaticDiffuse = QVec4(0.3f, 0.3f, 0.3f, 1.0f);
    m_pTerrain = std::make_unique<CWorldTerrain>();
    m_pTerrain->LoadSector(SECTOR_BIT);
  }

  m_Lights.Set(QVec3(1000, 1000, 1000), QVec3(40, 40, 40), QVec3(70, 70, 70));
  m_Camera.SetNearFar(10, 5000);
  GetDebugConsole()->Load(10, "Fonts\\console.fnt");

  m_pTree = std::make_unique<CStaticObj>("tree0", "tree0");
  QMatrix identity;
  MatrixIdentity(&identity);
  m_pTree->SetTransform(QVec3(0, 0, 0), QVec3(1, 1, 1), identity);

  m_pBeetle = std::make_unique<CAnimatedObj>("boz_korovka", "boz_korovka", true);
  m_pBeetle->SetPosition(QVec3(200, 200, 0));
  m_pBeetle->SetRotation(identity);
  // A missing walk animation is tolerated: the beetle then gets no track, and the result of Load
  // is not affected.
  if (CAnimRes* walk = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "bug_walk")) {
    CModelInstance* model = m_pBeetle->GetModel();
    model->AddTrack(walk->m_pAnimator, 1, 1, true, 0);
    model->SetPaused(walk->m_pAnimator, false);
    model->SetFade(walk->m_pAnimator, 1, 1);
  }

  m_pStarField = std::make_unique<CStarField>();
  m_pLeaves = std::make_unique<CLeafStreams>();
  const QVec4 leafColour(128, 128, 128, 1);
  // Four pairs of points, one on each side of the origin and 100 units from the vertical axis; the
  // first point of a pair lies 100 above the second.
  const QVec3 streams[4][2] = {{{100, 0, 100}, {100, 0, 0}},
                               {{-100, 0, 100}, {-100, 0, 0}},
                               {{0, 100, 100}, {0, 100, 0}},
                               {{0, -100, 100}, {0, -100, 0}}};
  for (const auto& stream : streams)
    m_pLeaves->AddStream(stream[0], stream[1], leafColour, "leaf", 1, 20, 20);

  m_pBrokenTV = std::make_unique<CBrokenTV>();
  m_pClouds = std::make_unique<CCloudRing>(20, "cloud");
  m_pWater = std::make_unique<CWaterSurface>();
  m_pRings = std::make_unique<CRingWaves>();
  m_pRings->Init(0, 0, 0, 10, 10, "water_spater", "water_spater");
  m_pMagic = std::make_unique<CMagicChargeFx>();
  m_pQuestLog = std::make_unique<CQuestLog>("Mission1");

  // A failure here makes Load return false, although the parts created above stay in place until
  // Unload.
  if (m_bLoaded)
    m_bLoaded = m_Level.LoadText(kLevelFile);
  return m_bLoaded;
}

// The resource lists go last and in the reverse order of loading, so parts that may still refer to
// their contents are gone by then. The part pointers are null afterwards, so Activate, Update and
// Render need a new Load first.
void CLabyrinth::Unload() {
  m_pMagic.reset();
  m_pRings.reset();
  m_pWater.reset();
  m_pClouds.reset();
  m_pBrokenTV.reset();
  m_pLeaves.reset();
  m_pStarField.reset();
  m_Level.Clear();
  // The terrain exists only if all three lists loaded. Its sector is unloaded while the object
  // that loaded it is still alive.
  if (m_pTerrain)
    m_pTerrain->UnloadSector(SECTOR_BIT);
  m_pTerrain.reset();
  m_pBeetle.reset();
  m_pTree.reset();
  m_pQuestLog.reset();
  m_Notices.Clear();
  GetDebugConsole()->Unload();
  CHintMessage::GetInstance()->ReleaseFont();
  m_pFont.reset();
  RemoveAllObjects();
  CommitObjects();
  for (int i = 2; i >= 0; --i)
    g_pResManager->UnloadList(kLists[i]);
  m_bLoaded = false;
}

bool CLabyrinth::Activate() {
  m_FrameTime = CFrameTime{};
  m_Camera.SetActive(true);
  m_Camera.SetPosition(QVec3(-200, 0, 0));
  m_Camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
  // The qualified name picks the base class's version, without the dt-driven step that Update
  // makes through Update(dt). It comes after the position and the look-at point are set and before
  // the matrix is taken.
  m_Camera.CQWCamera::Update();

  // This is the address of the camera's own matrix and not a copy, so m_Camera must outlive
  // whatever keeps the pointer.
  const QMatrix* viewProjection = &m_Camera.GetViewProjection();
  m_pBeetle->SetViewProjection(viewProjection, &m_Lights);
  m_pTree->SetViewProjection(viewProjection);
  m_pTree->SetLights(m_Lights.m_vFirstPosition, m_Lights.m_vFirstColour, m_Lights.m_fFirstWeight,
                     m_Lights.m_vSecondPosition, m_Lights.m_vSecondColour, m_Lights.m_fSecondWeight,
                     QVec3(128, 128, 128));
  ApplyLights(m_Lights, nullptr);
  SetViewProjection(viewProjection, &m_Lights);

  if (g_pTextConsole) {
    g_pTextConsole->Clear();
    g_pTextConsole->CreateFont();
  }
  m_Camera.MakeCurrent();
  m_pStarField->Reset(QVec3(200, 0, 0));
  m_pMagic->SetTarget(QVec3(40, 40, 40));
  m_pMagic->SetParticleSize(5);
  m_pMagic->SetProgress(0.9f);
  return true;
}

void CLabyrinth::UpdateDebugKeys() {
  if (!g_pPad)
    return;
  // Both flags must hold: a toggle that ends with the button up is ignored, and so is a button
  // held down without a new toggle, which would otherwise flip the console in frame after frame.
  auto pressed = [](int button) { return g_pPad->IsToggled(button) && g_pPad->IsDown(button); };
  if (pressed(BUTTON_CONSOLE))
    GetDebugConsole()->SetActive(!GetDebugConsole()->IsActive());
  // An empty quest log has no first objective to announce.
  if (pressed(BUTTON_NOTICE) && m_pQuestLog->GetCount() > 0)
    m_Notices.Add(m_pQuestLog->Get(0), nullptr);
  if (pressed(BUTTON_BROKEN_TV))
    m_pBrokenTV->Reset();
}

void CLabyrinth::Update() {
  m_Camera.MakeCurrent();
  const float dt = GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  UpdateDebugKeys();
  m_Camera.Update(dt);
  m_Camera.CQWCamera::Update();

  // Read after the camera has moved, so the effects below work with this frame's eye and direction
  // instead of the last frame's.
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 view;
  m_Camera.GetDirection(&view);
  m_pStarField->Update(dt, eye, view);
  m_pLeaves->Update(dt, QVec3(0, 0, 0));
  m_pRings->UpdateAndRender(m_Camera.GetViewProjection(), eye, eye + view, dt);
  m_pBrokenTV->Update(dt);
  m_pMagic->Update(dt, eye, view);
  GetDebugConsole()->Update(dt);
  m_Notices.Update(dt);

  m_fRingTimer += dt;
  // The timer goes back to zero and drops the overshoot, so the real period is the first sum of
  // frame times above 0.5. With frames of 0.2 s it runs 0.2, 0.4, 0.6 and the waves restart on
  // every third frame.
  if (m_fRingTimer > RING_RESTART) {
    m_pRings->Restart();
    m_fRingTimer = 0;
    ++m_iRingRestarts;
  }
}

void CLabyrinth::PrintCoordinates() {
  if (!g_pTextConsole)
    return;
  QVec3 up, right, at;
  m_Camera.GetUp(&up);
  m_Camera.GetRight(&right);
  m_Camera.GetDirection(&at);
  const QVec3& pos = m_Camera.GetPosition();
  // Cleared before printing, so the console shows one frame's values and not a growing list.
  g_pTextConsole->Clear();
  g_pTextConsole->Printf("Labyrinth test\n");
  g_pTextConsole->Printf("Cam pos:   %0.2f, %0.2f, %0.2f\n", pos.x, pos.y, pos.z);
  g_pTextConsole->Printf("Cam up:    %0.2f, %0.2f, %0.2f\n", up.x, up.y, up.z);
  g_pTextConsole->Printf("Cam right: %0.2f, %0.2f, %0.2f\n", right.x, right.y, right.z);
  g_pTextConsole->Printf("Cam at:    %0.2f, %0.2f, %0.2f\n", at.x, at.y, at.z);
  g_pTextConsole->Draw();
}

void CLabyrinth::Render() {
  ResetRenderStates();
  m_Camera.CQWCamera::Update();
  CFrustum frustum(m_Camera);
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 target;
  m_Camera.GetTargetPoint(&target);
  const QMatrix viewProjection = m_Camera.GetViewProjection();
  // This is the step that Update stored, so the level's effects advance by the same time as the
  // rest of the scene.
  const float dt = m_FrameTime.dt;

  if (m_pTerrain)
    m_pTerrain->Draw(&viewProjection, 1, eye);

  // The level's passes share this one renderer, and the calls after them depend on their order:
  // the keys are computed from the eye, Sort needs the keys, Draw needs the sorted order, and
  // Reset readies the shared instance for the next frame.
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  m_Level.RenderNiceObjects(renderer, eye, target, viewProjection, dt, &frustum);
  m_Level.RenderGrass(renderer, eye, target, viewProjection, dt, &frustum);
  m_Level.RenderStaticQuads(renderer, eye, target, viewProjection, dt, &frustum);
  m_Level.RenderWaterFalls(renderer, eye, target, viewProjection, dt, &frustum);
  m_Level.RenderButterflies(renderer, eye, target, viewProjection, dt, &frustum);
  m_Level.RenderWaterSputters(renderer, eye, target, viewProjection, dt, &frustum);
  renderer->ComputeKeys(eye);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  m_pRings->RenderWaves();
  m_Level.UpdateVolumeLights(eye, target, viewProjection);

  m_pMagic->Render(viewProjection);
  if (m_pFont) {
    m_pFont->ResetBatch();  // what the batch held was drawn last frame
    m_Notices.Render(m_pFont.get());
  }
  PrintCoordinates();
}
