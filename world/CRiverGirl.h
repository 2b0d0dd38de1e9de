// One outfit part of Luna crossing the river: a scripted figure that carries out a
// queue of commands (walk so far, turn so much, jump to a stone, balance, fall,
// sink) one after another, with a clip for each state. Jumps move the figure along
// a straight line paced by the jump clip's own head motion (the curve the owner
// measured), so the animated head travels straight to the target. The river's
// composite figure owns one per outfit part and gives them all the same commands.
// Main thread only.
#pragma once

#include "scene/controller.h"
#include "world/CBaseWorldChar.h"

class CAnimator;
class CModelInstance;

// The river girl's controller: the figure runs its own queue, so it does nothing.
class CRiverGirlCtrl : public CController {
 public:
  void Update(CObj*, CFrameTime*) override {}
};

class CRiverGirl : public CBaseWorldChar {
 public:
  enum EState {
    STATE_WALK = 1,
    STATE_IDLE = 2,
    STATE_JUMP = 3,
    STATE_FALL = 4,
    STATE_BALANCE = 5,
    STATE_TURNING = 6,
    STATE_SINK = 7
  };
  enum ECommandType { CMD_MOVE = 0, CMD_TURN = 1, CMD_JUMP = 2, CMD_FALL = 3, CMD_BALANCE = 5, CMD_SINK = 6 };

  static constexpr float WALK_SPEED = 78.74f;  // inches per second (2 m/s)
  static constexpr float INCHES_PER_METRE = 39.37f;
  static constexpr float TURN_RATE = 1.5707964f;
  static constexpr float DONE_ANGLE = 0.0001f;
  static constexpr float AFTER_CLIP = 1.5f;  // fall and sink last this long past their clip
  static constexpr float SINK_DEPTH = 8.0f;

  class CCommand {
   public:
    CCommand(int type, float amount) : m_iType(type), m_fAmount(amount) {}
    virtual ~CCommand() = default;
    virtual void Step(CModelInstance* model, float dt) = 0;
    virtual bool IsDone(CModelInstance* model) = 0;
    virtual void Start(CModelInstance*) {}
    virtual int GetType() const { return m_iType; }
    float GetAmount() const { return m_fAmount; }

    CCommand* m_pNext = nullptr;

   protected:
    int m_iType;
    float m_fAmount;
  };

  class CMoveCommand : public CCommand {
   public:
    explicit CMoveCommand(float inches) : CCommand(CMD_MOVE, inches), m_fLeft(inches) {}
    void Step(CModelInstance* model, float dt) override;
    bool IsDone(CModelInstance*) override { return m_fLeft <= 0; }
    float GetLeft() const { return m_fLeft; }

   private:
    float m_fLeft;
  };

  class CTurnCommand : public CCommand {
   public:
    CTurnCommand(float angle, float rate) : CCommand(CMD_TURN, angle), m_fLeft(angle), m_fRate(rate) {}
    void Step(CModelInstance* model, float dt) override;
    bool IsDone(CModelInstance*) override;
    float GetLeft() const { return m_fLeft; }
    float GetRate() const { return m_fRate; }

   private:
    float m_fLeft;
    float m_fRate;
  };

  class CJumpCommand : public CCommand {
   public:
    CJumpCommand(float duration, const QVec3& target, const QVec3& offsetA, const QVec3& offsetB, int curveCount,
                 const float* curve);
    void Step(CModelInstance* model, float dt) override;
    // Done once the clip's time is up; the figure is then put on the target.
    bool IsDone(CModelInstance* model) override;
    // Takes the start from the figure's position and picks the side and arc.
    void Start(CModelInstance* model) override;
    int GetSide() const { return m_iSide; }
    const QVec3& GetArc() const { return m_vArc; }
    const QVec3& GetStart() const { return m_vStart; }
    float GetDuration() const { return m_fDuration; }

   private:
    float m_fDuration;
    float m_fElapsed = 0;
    QVec3 m_vArc{0, 0, 0};
    QVec3 m_vStart{0, 0, 0};
    QVec3 m_vTarget;
    int m_iSide = 0;
    QVec3 m_vOffsetA;
    QVec3 m_vOffsetB;
    int m_iCurveCount;
    const float* m_pCurve;
  };

  class CFallCommand : public CCommand {
   public:
    CFallCommand(float duration, int index) : CCommand(CMD_FALL, duration), m_fDuration(duration), m_iIndex(index) {}
    void Step(CModelInstance*, float dt) override { m_fElapsed += dt; }
    bool IsDone(CModelInstance*) override { return m_fElapsed >= m_fDuration + AFTER_CLIP; }
    int GetIndex() const { return m_iIndex; }

   private:
    float m_fDuration;
    float m_fElapsed = 0;
    int m_iIndex;
  };

  class CBalanceCommand : public CCommand {
   public:
    explicit CBalanceCommand(int index) : CCommand(CMD_BALANCE, 0), m_iIndex(index) {}
    void Step(CModelInstance*, float) override {}
    bool IsDone(CModelInstance*) override { return true; }
    int GetIndex() const { return m_iIndex; }

   private:
    int m_iIndex;
  };

  class CSinkCommand : public CCommand {
   public:
    CSinkCommand(float duration, int index, const QVec3* reference)
        : CCommand(CMD_SINK, duration), m_fDuration(duration), m_iIndex(index), m_pReference(reference) {}
    // Holds the figure under the reference position; fatal without one.
    void Step(CModelInstance* model, float dt) override;
    bool IsDone(CModelInstance*) override { return m_fElapsed >= m_fDuration + AFTER_CLIP; }
    int GetIndex() const { return m_iIndex; }

   private:
    float m_fDuration;
    float m_fElapsed = 0;
    int m_iIndex;
    const QVec3* m_pReference;  // not owned
  };

  // The model file `modelName` (no resource lookup); every clip must exist as an
  // Anim resource. `curve` (count samples, not owned) paces the jumps; offsets A
  // and B are the head's displacement through jump clips 0 and 1.
  CRiverGirl(const char* modelName, const QVec3& offsetA, const QVec3& offsetB, int curveCount, const float* curve);
  ~CRiverGirl() override;

  // Runs the command queue.
  void Update(CFrameTime* frameTime) override;
  void UpdateQueue(float dt);

  // Walks `metres` ahead; nothing for 0 or less.
  void AddMove(float metres);
  // Queues the turn that faces `direction` and returns its angle (positive to the
  // right).
  float TurnToward(const QVec3& direction);
  // Turns at a quarter turn a second.
  void AddTurn(float angle);
  // Turns in `seconds`; 0 or less turns at once.
  void AddTurnTimed(float angle, float seconds);
  // Jumps to `target` and returns the jump's duration.
  float AddJump(const QVec3& target);
  // 0 falls right, 1 left.
  void AddFall(int index);
  // 0 sinks right, 1 left, under `reference` (not owned; it must outlive the command).
  void AddSink(int index, const QVec3* reference);
  void AddBalance(int index);
  bool IsQueueEmpty() const { return m_iCount == 0; }
  // Drops every command and returns to breathing.
  void ClearQueue();

  // Leaves the current state's clip and enters `state`'s; fatal outside 1..7.
  void SetState(int state);
  int GetState() const { return m_iState; }
  int GetQueueCount() const { return m_iCount; }
  CCommand* GetHeadCommand() const { return m_pHead; }
  int GetJumpSide() const { return m_iJumpSide; }
  int GetBalanceIndex() const { return m_iBalanceIndex; }
  int GetFallIndex() const { return m_iFallIndex; }
  int GetSinkIndex() const { return m_iSinkIndex; }
  // The clip a state plays now.
  CAnimator* GetStateClip(int state) const;
  QVec3 GetFacing() const;

  CAnimator* m_pBreathe = nullptr;
  CAnimator* m_pWalk = nullptr;
  CAnimator* m_apJump[2] = {};
  CAnimator* m_apFall[2] = {};
  CAnimator* m_apSink[2] = {};
  CAnimator* m_apBalance[3] = {};

 private:
  void Enqueue(CCommand* command);
  void PopHead();
  void LeaveState();
  // Leaves the current state and enters `state`, first taking `index` (0 or more)
  // as its jump side or clip index.
  void ChangeState(int state, int index);
  void SyncFromModel();

  int m_iBalanceIndex = 0;
  int m_iState = STATE_IDLE;
  QVec3 m_vOffsetA;
  QVec3 m_vOffsetB;
  int m_iJumpSide = 0;
  int m_iFallIndex = 0;
  int m_iSinkIndex = 0;
  int m_iCurveCount;
  const float* m_pCurve;  // not owned
  CCommand* m_pHead = nullptr;
  CCommand* m_pTail = nullptr;
  int m_iCount = 0;
  CRiverGirlCtrl m_Ctrl;
};
