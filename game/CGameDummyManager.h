// CGameDummyManager: the invisible "game" dummies of the world and Luna's home.
// Each has a radius, an action phrase and an executor. When Luna walks into a
// radius the dummy's glowing marker fades away and the phrase is shown as a held
// hint; the menu's Select key then runs the executor. A new dummy is blocked until
// Luna has been outside its radius once. Spirit-talk dummies act only while spirit
// talk is enabled. Main thread only.
#pragma once
#include <list>
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "scene/baseloader.h"

class CExecutor;
class CPropertySet;
class CSoundRes;
class CTeleportGlow;

// The world's debug switch "Show spirit chat" (off by default): spirit talk in
// the world needs it on.
extern bool g_bShowSpiritChat;

// Spirit talk is on: "SpiritTalk.On" nonzero, and the current mode is not
// "World" or the world's debug switch is on.
bool IsSpiritTalkEnabled();

class CGameDummyManager {
 public:
  class CGameDummy {
   public:
    CGameDummy(const QVec3& position, float radius, const char* action, const char* executor,
               const CPropertySet& properties);
    virtual ~CGameDummy();
    CGameDummy(const CGameDummy&) = delete;
    CGameDummy& operator=(const CGameDummy&) = delete;

    // Inside the radius: the marker fades out; true unless blocked. Outside: the
    // block is lifted, the marker fades in; false.
    virtual bool IsTriggered(const QVec3& heroine);
    virtual void Update(float dt);
    virtual void Render(const QMatrix* camera, const QVec3& eye);

    const QVec3& GetPosition() const { return m_vPosition; }
    float GetRadius() const { return m_fRadius; }
    const std::string& GetAction() const { return m_strAction; }
    CExecutor* GetExecutor() const { return m_pExecutor.get(); }
    CTeleportGlow* GetMarker() const { return m_pMarker.get(); }
    CSoundRes* GetSound() const { return m_pSound; }
    bool IsBlocked() const { return m_bBlocked; }

   private:
    QVec3 m_vPosition;
    float m_fRadius;
    std::string m_strAction;
    std::unique_ptr<CExecutor> m_pExecutor;
    std::unique_ptr<CTeleportGlow> m_pMarker;
    bool m_bBlocked = true;
    CSoundRes* m_pSound = nullptr;
  };

  // A dialog dummy whose conversation is "spirit": it acts only while spirit talk
  // is enabled.
  class CSpiritTalkDummy : public CGameDummy {
   public:
    using CGameDummy::CGameDummy;
    bool IsTriggered(const QVec3& heroine) override;
    void Update(float dt) override;
    void Render(const QMatrix* camera, const QVec3& eye) override;
  };

  CGameDummyManager() = default;
  ~CGameDummyManager() { Clear(); }
  CGameDummyManager(const CGameDummyManager&) = delete;
  CGameDummyManager& operator=(const CGameDummyManager&) = delete;

  // A dummy from every "game" scene dummy, in order; no current dummy after.
  void AddFromScene(const CDummyList& objects);
  // The trigger protocol: the first triggered dummy shows its hint, Select runs its
  // executor. Returns the executor's result, false when nothing ran.
  bool Update(const QVec3& heroine);
  void UpdateDummies(float dt);
  void RenderDummies(const QMatrix* camera, const QVec3& eye);
  void SetSoundVolume(float factor);
  void Clear();

  int GetCount() const { return static_cast<int>(m_Dummies.size()); }
  CGameDummy* GetDummy(int i) const;
  CGameDummy* GetCurrent() const { return m_pCurrent; }

 private:
  std::list<std::unique_ptr<CGameDummy>> m_Dummies;
  CGameDummy* m_pCurrent = nullptr;
  bool m_bWasInside = false;
};

// Null unless "loader" is "game"; a spirit-talk dummy for a "dialog" executor
// whose "Dialog" is "spirit", else a plain one.
CGameDummyManager::CGameDummy* CreateGameDummy(const CSceneDummy& object);
bool IsSpiritTalkDummy(const CSceneDummy& object);
