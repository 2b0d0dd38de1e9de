// "HitItStage": Luna and the robot on a bare stage, played by the [HitIt] keys the
// way Hit It plays them: "Jump" held crouches the robot and released makes it
// jump; "Hit" held raises the bat and released swings it (or lowers it when it is
// not up yet); a striking moment while the robot is in its hit zone launches it
// and flashes the bat's tip. The camera looks at the two from the side. Registered
// by CHitItStageBench, the bench fixture of the tests that use it; header only,
// for the game test program.
#pragma once
#include "Ostrel_src/OstrelTimer.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "minigames/hitit/CHitItLuna.h"
#include "minigames/hitit/CHitItRobot.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "support/MiniGameBench.h"

class CHitItStage : public CMiniGame {
 public:
  static constexpr const char* NAME = "HitItStage";
  // Where the two stand and where a struck robot flies.
  QVec3 m_vLuna{0, 0, 0};
  QVec3 m_vRobot{20, 0, 0};
  QVec3 m_vAim{20, 400, 0};
  QVec3 m_vMarker{20, 1000, 0};
  QVec3 m_vEye{-140, -120, 60};
  QVec3 m_vLookAt{10, 0, 30};
  int m_iLaunches = 0;

  bool Load() override {
    m_bLoaded = m_Robot.Load() && m_Luna.Load(&m_Camera);
    return m_bLoaded;
  }
  void Unload() override {
    m_Luna.Unload();
    m_Robot.Unload();
    m_bLoaded = false;
  }
  bool Activate() override {
    m_FrameTime = CFrameTime{};
    m_Camera.SetPosition(m_vEye);
    m_Camera.LookAt(m_vLookAt, QVec3(0, 0, 1));
    m_Camera.Update();
    m_Robot.Activate(&m_Camera, &m_Lights);
    m_Robot.SetStartPosition(m_vRobot);
    m_Robot.SetAimPoint(m_vAim);
    m_Robot.SetMarkerPoint(m_vMarker);
    m_Robot.SetMarkerDistance(95);
    m_Luna.Activate(&m_Camera, &m_Lights);
    m_Luna.SetPosition(m_vLuna);
    return true;
  }
  void Deactivate() override {}
  void Update() override {
    m_FrameTime.dt = GetFrameTime();
    m_FrameTime.time += m_FrameTime.dt;
    if (g_KeysHitIt.Jump->IsPressed())
      m_Robot.StartCrouch();
    else if (g_KeysHitIt.Jump->IsReleased())
      m_Robot.Jump();
    if (g_KeysHitIt.Hit->IsPressed()) {
      m_Luna.BeginWindUp();
    } else if (g_KeysHitIt.Hit->IsReleased()) {
      if (m_Luna.GetState() == CHitItLuna::STATE_RAISED)
        m_Luna.Swing();
      else
        m_Luna.CancelWindUp();
    }
    m_Robot.Update(m_FrameTime.dt);
    m_Luna.Update(m_FrameTime.dt);
    if (m_Luna.IsAtStrikeMoment() && m_Robot.IsInHitZone()) {
      m_Robot.Launch();
      m_Luna.ShowHitFlash();
      ++m_iLaunches;
    }
  }
  void Render() override {
    m_Camera.MakeCurrent();
    m_Camera.Update();
    m_Luna.Render();
    m_Robot.Render();
  }

  CHitItRobot& Robot() { return m_Robot; }
  CHitItLuna& Luna() { return m_Luna; }
  CQWCamera& Camera() { return m_Camera; }

 private:
  CQWCamera m_Camera;
  CLightPair m_Lights;
  CHitItRobot m_Robot;
  CHitItLuna m_Luna;
};

// The mini-game bench with the stage registered; EnterStage enters it from the
// main menu with Luna and the robot loaded.
class CHitItStageBench : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    if (HasFatalFailure())
      return;
    m_pStage = new CHitItStage;
    Manager()->RegisterMode(CHitItStage::NAME, m_pStage);
  }
  CHitItStage* EnterStage() {
    CHitItStage* stage = Enter<CHitItStage>(CHitItStage::NAME);
    EXPECT_NE(stage, nullptr);
    if (stage) {
      EXPECT_TRUE(stage->Robot().IsLoaded());
      EXPECT_TRUE(stage->Luna().IsLoaded());
    }
    return stage;
  }

  CHitItStage* m_pStage = nullptr;
};
