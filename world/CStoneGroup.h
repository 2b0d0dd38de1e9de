// CStoneGroup: one stretch of the river crossing: two banks with rows of stepping
// stones between them (at most two a row, columns 1 and 2), the spawn points Luna
// is put back at after a failure and the cancel points for an abandoned crossing.
// The group draws the traps and the arrows, shows the traps, waits for the arrow
// keys of the "River" key set, makes the girl jump and reports each turn of events
// as a result code. Each stone shows a direction arrow and has a water jet.
//
// The stones' models are drawn through the river's object list but belong to the
// stones: the river takes them off its lists before it deletes the groups. The
// group owns the stones, the rows and the jets. Main thread only.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "game/CFader.h"
#include "platform/d3d/PlatMath.h"

class CMiniGame;
class CPropertySet;
class CRiverGirlCommands;
class CStaticObj;
class CStereoRes;
class CTexture;
class CWaterSputter;
struct CFrameTime;

class CStoneGroup {
 public:
  enum EResult {
    RESULT_NONE = 0,
    RESULT_COMPLETED = 1,    // the stretch is crossed
    RESULT_TOO_SLOW = 2,     // she hesitated and falls
    RESULT_ARROWS_SHOWN = 3, // play begins
    RESULT_TURNED = 4,       // she has turned toward the stretch at its entry end
    RESULT_TRAP = 5          // she stands on a trap and sinks
  };
  // Arrow directions and the keys that match them.
  enum EArrow { ARROW_RIGHT = 0, ARROW_LEFT = 1, ARROW_DOWN = 2, ARROW_UP = 3 };
  enum EState { STATE_IDLE, STATE_AT_BANK, STATE_SHOW_TRAPS, STATE_HIDE_TRAPS, STATE_ARMING, STATE_PLAYING,
                STATE_WAIT_SINK };

  static constexpr float kArrowFadeTime = 0.7f;
  static constexpr float kReactionTime = 1.5f;
  static constexpr float kSinkDepth = 20.0f;

  class CStone {
   public:
    // A stone on `base` (already lowered) in row `row` (zero-based); its model is
    // "river_stone1" or "river_stone2" at random. Fatal "Failed to create river
    // stone" when the model is not a static model object.
    CStone(const QVec3& base, int row);
    // Deletes the model.
    ~CStone();
    CStone(const CStone&) = delete;
    CStone& operator=(const CStone&) = delete;

    // Arrow delay and fade, the sink fader, then the position.
    void Update(float dt);
    // Starts showing after `delay` seconds when hidden.
    void ShowArrow(float delay);
    // Starts hiding at once when shown, from the alpha reached.
    void HideArrow();
    // 0..128 (truncated); 0 draws nothing.
    int GetArrowAlpha() const;
    void DrawArrow(CTexture* texture, const QVec3& viewDirection) const;
    // Fader in: the stone sinks; out: it rises.
    void Sink() { m_SinkFader.FadeIn(); }
    void Rise() { m_SinkFader.FadeOut(); }

    QVec3 m_vBase;
    QVec3 m_vPosition;
    int m_iRow;
    int m_iArrow = 0;
    bool m_bSolid = true;
    CStaticObj* m_pModel = nullptr;  // owned
    int m_iArrowDirection = -1;      // -1 hidden or hiding, +1 shown or showing
    float m_fArrowRemaining = 0;
    float m_fArrowDelay = 0;
    bool m_bArrowDelayDone = true;
    CFader m_SinkFader{1.5f};
    int m_iJet = -1;
  };

  // Looks up the stereo sound "kamni" (none when it is not loaded).
  CStoneGroup(const char* name, int rowCount);
  ~CStoneGroup();
  CStoneGroup(const CStoneGroup&) = delete;
  CStoneGroup& operator=(const CStoneGroup&) = delete;

  // Takes a dummy of the river's level when its "StoneGroupID" is this group's
  // name: a bank end ("GroupEnd"), a spawn point ("GroupSpawn"), a cancel point
  // ("GroupCancel") or a stone ("StoneRow" 1..row count, "StoneColumn" 1 or 2). The
  // fatal errors name the bad value's kind.
  void AddLevelObject(const QVec3& position, const CPropertySet* properties);
  // Hands every stone's model to the river's object list (committed) and makes the
  // water jets.
  void PrepareStones(CMiniGame* river);

  // Begins the stretch from the end nearer to the girl: new arrows and traps, and
  // with `walk` the girl turns and walks to the entry end.
  void Start(CRiverGirlCommands* girl, bool walk);
  void Stop();
  // Every stone first, then the state; returns an EResult.
  int Update(const CFrameTime& time, CRiverGirlCommands* girl);
  // With the keys off (the pause menu is open) the arrow keys are not read.
  void SetKeysOn(bool on) { m_bKeysOn = on; }
  // Every trap rises and its jet comes back; "kamni" when the group is active.
  void RiseTraps();
  // The arrows, then the water jets.
  void Render(const QMatrix& viewProjection, const QVec3& eye, const QVec3& viewDirection, float dt);

  float GetMinEndDistance(const QVec3& point) const;
  // The cancel point of the nearer end (end1's on a tie).
  const QVec3& GetNearerCancelPoint(const QVec3& point) const;
  // The spawn point of the end the stretch is entered from.
  const QVec3& GetEntrySpawnPoint() const { return m_avSpawn[m_bForward ? 0 : 1]; }
  const QVec3& GetEntryEnd() const { return m_avEnd[m_bForward ? 0 : 1]; }
  const QVec3& GetExitEnd() const { return m_avEnd[m_bForward ? 1 : 0]; }

  bool IsActive() const { return m_bActive; }
  bool IsForward() const { return m_bForward; }
  const char* GetName() const { return m_szName; }
  int GetRowCount() const { return m_iRowCount; }
  // Null where the level has no stone; `column` is 1 or 2.
  CStone* GetStone(int row, int column) const { return m_Rows[static_cast<size_t>(row)][column - 1]; }
  int GetStoneCount() const;
  CStone* GetCurrentStone() const { return m_pCurrentStone; }
  int GetCurrentRow() const { return m_iCurrentRow; }
  int GetStartingRow() const { return m_bForward ? 0 : m_iRowCount - 1; }
  float GetTimer() const { return m_fTimer; }
  float GetReactionTimer() const { return m_fReactionTimer; }
  EState GetState() const;
  const QVec3& GetEnd(int i) const { return m_avEnd[i]; }
  const QVec3& GetSpawn(int i) const { return m_avSpawn[i]; }
  const QVec3& GetCancel(int i) const { return m_avCancel[i]; }
  CWaterSputter* GetSputter() const { return m_pSputter.get(); }
  // How many times "kamni" was asked to play (also without a sound).
  int GetSoundCount() const { return m_iSoundCount; }

 private:
  using StateFn = int (CStoneGroup::*)(float dt, CRiverGirlCommands* girl);
  int StateIdle(float dt, CRiverGirlCommands* girl);
  int StateAtBank(float dt, CRiverGirlCommands* girl);
  int StateShowTraps(float dt, CRiverGirlCommands* girl);
  int StateHideTraps(float dt, CRiverGirlCommands* girl);
  int StateArming(float dt, CRiverGirlCommands* girl);
  int StatePlaying(float dt, CRiverGirlCommands* girl);
  int StateWaitSink(float dt, CRiverGirlCommands* girl);

  void DrawArrows();
  void DrawTraps();
  int Jump(CStone* stone, CRiverGirlCommands* girl);
  // Idle, every arrow hiding, the current stone sinks, "kamni": result 5.
  int SinkCurrent();
  void SinkStone(CStone* stone);
  void ShowRow(int row, float delay);
  void HideRow(int row);
  void HideAllArrows();
  void PlaySound();

  QVec3 m_avEnd[2];
  QVec3 m_avSpawn[2];
  QVec3 m_avCancel[2];
  std::vector<std::array<CStone*, 2>> m_Rows;  // owned stones
  CStone* m_pCurrentStone = nullptr;
  int m_iRowCount;
  char m_szName[20];
  bool m_bActive = false;
  bool m_bForward = true;
  int m_iCurrentRow = 0;
  float m_fTimer = 0;
  float m_fReactionTimer = 0;
  StateFn m_pState;
  bool m_bKeysOn = true;
  CStereoRes* m_pSound = nullptr;
  CTexture* m_pArrowTexture = nullptr;
  std::unique_ptr<CWaterSputter> m_pSputter;
  int m_iSoundCount = 0;
};
