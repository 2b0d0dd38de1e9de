// What the river crossing asks of Luna's river figure: queue commands (walk, turn,
// jump, balance, fall, sink), ask whether the queue has run out, and place, show
// and step her. The stone groups and the river talk to her only through this, so
// the river runs the same over the composite river girl in play and over a
// recording stand-in. CCompositeRiverGirlCommands is the one used in play. Main
// thread only.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/d3d/PlatMath.h"

class CCompositeRiverGirl;
class CLightPair;
class CModelInstance;
class CPathMesh;
class CSmartRenderer;

class CRiverGirlCommands {
 public:
  virtual ~CRiverGirlCommands() = default;

  virtual QVec3 GetPosition() const = 0;
  // Rows right, forward, up (her walking direction is minus the forward row).
  virtual QMatrix GetOrientation() const = 0;
  virtual void SetPosition(const QVec3& position) = 0;
  virtual void SetOrientation(const QMatrix& orientation) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetPathMesh(CPathMesh* mesh) = 0;
  // Her height from the walk mesh, when it has ground under her.
  virtual void SnapToGround() = 0;

  // Walks `metres` on (nothing for 0 or less).
  virtual void Move(float metres) = 0;
  virtual void Turn(float angle) = 0;
  virtual void TurnToward(const QVec3& direction) = 0;
  virtual void JumpTo(const QVec3& point) = 0;
  // One of the three balancing clips, drawn at random.
  virtual void Balance() = 0;
  virtual void Fall(bool left) = 0;
  // `reference` (not owned) must outlive the sink.
  virtual void Sink(bool left, const QVec3* reference) = 0;
  virtual bool IsIdle() const = 0;
  // Drops every queued command; she stands breathing.
  virtual void ClearCommands() = 0;
  // Runs the head of the queue.
  virtual void Update(float dt) = 0;

  // Drawing; a stand-in draws nothing and has no model.
  virtual CModelInstance* GetModelInstance() const { return nullptr; }
  virtual void SetViewProj(const QMatrix*, CLightPair*) {}
  virtual void Submit(CSmartRenderer*) {}
};

// The composite river girl of play: the outfit models of the dressing state (from
// "DressingLuna\Config\cloth_models.xml") with the river clips of the Anim group.
class CCompositeRiverGirlCommands : public CRiverGirlCommands {
 public:
  // Fatal "Could not load girl models" naming what is missing.
  CCompositeRiverGirlCommands();
  ~CCompositeRiverGirlCommands() override;

  QVec3 GetPosition() const override;
  QMatrix GetOrientation() const override;
  void SetPosition(const QVec3& position) override;
  void SetOrientation(const QMatrix& orientation) override;
  void SetVisible(bool visible) override;
  void SetPathMesh(CPathMesh* mesh) override;
  void SnapToGround() override;
  void Move(float metres) override;
  void Turn(float angle) override;
  void TurnToward(const QVec3& direction) override;
  void JumpTo(const QVec3& point) override;
  void Balance() override;
  void Fall(bool left) override;
  void Sink(bool left, const QVec3* reference) override;
  bool IsIdle() const override;
  void ClearCommands() override;
  void Update(float dt) override;
  CModelInstance* GetModelInstance() const override;
  void SetViewProj(const QMatrix* viewProjection, CLightPair* lights) override;
  void Submit(CSmartRenderer* renderer) override;

  CCompositeRiverGirl& GetComposite() { return *m_pGirl; }

 private:
  std::unique_ptr<CCompositeRiverGirl> m_pGirl;
};
