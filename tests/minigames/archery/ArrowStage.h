// "ArrowStage": archery's scene pieces on their own, over the sample game's
// meadow: the ground, Luna with the bow, the scope, the GUI and three arrows, the
// camera at the shooting mark. The [Arrow] action "AimFire" held lifts and draws
// the bow and, once drawn, opens the scope; let go it closes the scope and looses
// (or lowers the bow when it is not drawn yet). The zoomed picture is the scope
// camera's view of a second ground. Registered by the tests that use it; header
// only, for the game test program.
#pragma once
#include <array>
#include <memory>

#include "Ostrel_src/OstrelTimer.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "minigames/archery/CArrow.h"
#include "minigames/archery/CArrowGround.h"
#include "minigames/archery/CArrowLuna.h"
#include "minigames/archery/CArrowScope.h"
#include "minigames/archery/CArrowWorldGUI.h"
#include "Ostrel_src/CTextureManager.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "tools/samplegame/SampleArchery.h"

class CArrowStage : public CMiniGame {
 public:
  static constexpr const char* NAME = "ArrowStage";
  static constexpr const char* RES_LIST = "ArrowWorld\\Config\\res.xml";
  QVec3 m_vEye{-678.401978f, -506.247986f, -49.006001f};
  QVec3 m_vLookAt{-678.846985f, -505.380005f, -49.227001f};
  int m_iRound = 0;
  bool m_bDrawScope = true;

  bool Load() override {
    // The archery mode's sun: high in the south-west, a grey and a lighter grey.
    m_Lights.Set(QVec3(-15800, -39600, 33300), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
    m_bListLoaded = g_pResManager->LoadList(RES_LIST);
    m_pGround = std::make_unique<CArrowGround>(&m_Camera, &m_Lights);
    m_pScopeGround = std::make_unique<CArrowGround>(&m_Camera, &m_Lights);
    const bool grounds = m_pGround->Load() & m_pScopeGround->Load();
    m_pScope = std::make_unique<CArrowScope>([this](CTexture* texture) { DrawPicture(texture); });
    const bool scope = m_pScope->Load();
    const bool luna = m_Luna.Load();
    m_GUI.Load();
    for (auto& arrow : m_apArrows)
      arrow = std::make_unique<CArrow>();
    m_bLoaded = m_bListLoaded && grounds && scope && luna;
    return m_bLoaded;
  }
  void Unload() override {
    for (auto& arrow : m_apArrows)
      arrow.reset();
    m_Luna.Unload();
    m_pScope.reset();
    m_pScopeGround.reset();
    m_pGround.reset();
    if (m_bListLoaded)
      g_pResManager->UnloadList(RES_LIST);
    m_bListLoaded = false;
    m_bLoaded = false;
  }
  bool Activate() override {
    m_FrameTime = CFrameTime{};
    m_Camera.SetFov(45);
    PlaceCamera(m_vEye, m_vLookAt);
    m_pGround->Activate();
    m_pScopeGround->Activate();
    m_pGround->ShowTarget(m_iRound);
    m_pScopeGround->ShowTarget(m_iRound);
    m_Luna.Activate(&m_Camera, &m_Lights);
    m_Luna.SetPosition(m_pGround->GetArrowStart());
    m_Luna.SetRotation(m_pGround->GetArrowStartMatrix());
    const QMatrix turn = m_pGround->GetTargetMatrix();
    for (auto& arrow : m_apArrows) {
      arrow->SetViewProjection(&m_Camera.GetViewProjection(), &m_Lights);
      arrow->SetPosition(QVec3(0, 0, -1000));
      arrow->SetRotation(turn);
    }
    m_GUI.SetValues(3, 0, 20);
    return true;
  }
  void Deactivate() override {}
  void Update() override {
    m_FrameTime.dt = GetFrameTime();
    m_FrameTime.time += m_FrameTime.dt;
    const float dt = m_FrameTime.dt;
    for (CArrowGround* ground : {m_pGround.get(), m_pScopeGround.get()}) {
      ground->SetFrameTime(dt);
      ground->Update();
    }
    m_pScope->Update(dt);
    for (auto& arrow : m_apArrows)
      arrow->Update(dt);
    m_Luna.Update(dt);
    m_GUI.Update(dt);
    // The keys after the objects, as the archery mode reads them.
    if (g_KeysArrow.AimFire->IsDown()) {
      m_Luna.DrawBow();
      if (m_Luna.GetState() == CArrowLuna::STATE_DRAWN && !m_pScope->IsShown())
        m_pScope->Show();
    } else if (g_KeysArrow.AimFire->IsReleased()) {
      m_pScope->Hide();
      if (m_Luna.GetState() == CArrowLuna::STATE_DRAWN)
        m_Luna.Release();
      else
        m_Luna.Relax();
    }
  }
  void Render() override {
    m_Camera.MakeCurrent();
    m_Camera.Update();
    if (m_bDrawScope)
      m_pScope->RenderToTexture();
    m_pGround->Render();
    for (auto& arrow : m_apArrows)
      arrow->Draw(false, false, 128);
    m_Luna.Render();
    if (m_bDrawScope)
      m_pScope->DrawFrame();
    m_GUI.Render();
  }

  void PlaceCamera(const QVec3& eye, const QVec3& lookAt) {
    m_Camera.SetPosition(eye);
    m_Camera.LookAt(lookAt, QVec3(0, 0, 1));
    m_Camera.Update();
  }
  // The scope camera's view of the second ground, copied into the texture.
  void DrawPicture(CTexture* texture) {
    ++m_iPictures;
    const QVec3 eye = m_Camera.GetPosition();
    QVec3 lookAt;
    m_Camera.GetTargetPoint(&lookAt);
    PlaceCamera(ArcheryScopeCamera(), ArcheryScopeLookAt(m_iRound));
    m_pScopeGround->Render();
    ClearZBuffer();
    PlaceCamera(eye, lookAt);
    texture->CopyFromBackBuffer(1792, 1920, 2304, 2176, 0, 0, 1, 1);
  }

  CArrowGround& Ground() { return *m_pGround; }
  CArrowGround& ScopeGround() { return *m_pScopeGround; }
  CArrowLuna& Luna() { return m_Luna; }
  CArrowScope& Scope() { return *m_pScope; }
  CArrowWorldGUI& GUI() { return m_GUI; }
  CArrow& Arrow(int i) { return *m_apArrows[static_cast<size_t>(i)]; }
  CQWCamera& Camera() { return m_Camera; }
  int Pictures() const { return m_iPictures; }

 private:
  bool m_bListLoaded = false;
  CQWCamera m_Camera;
  CLightPair m_Lights;
  std::unique_ptr<CArrowGround> m_pGround;
  std::unique_ptr<CArrowGround> m_pScopeGround;
  std::unique_ptr<CArrowScope> m_pScope;
  CArrowLuna m_Luna;
  CArrowWorldGUI m_GUI;
  std::array<std::unique_ptr<CArrow>, 3> m_apArrows;
  int m_iPictures = 0;
};
