// The effects layer's side of the sector decoration builders: the factory that
// makes each decoration from the description a builder read of a dummy group, and
// a holder that installs the seven builders over it for every sector. A game mode
// (or the viewer) keeps one CDecorationBuilders alive while it loads sectors.
// Main thread only.
#pragma once
#include "scene/sectorbuilders.h"

class CDecorationFactory : public CSectorEffectFactory {
 public:
  // Each returns the new decoration (owned by the caller), or null when the
  // description cannot make one: a grass or static-quad sheet without cells, a
  // swarm of fewer than one butterfly. A missing texture is fatal.
  CNiceObjectBase* CreateNiceObject3(const SNiceObject3Desc& desc, bool companion) override;
  CNiceObjectBase* CreateNiceObjectGrass(const SNiceObjectGrassDesc& desc, bool companion) override;
  CNiceObjectBase* CreateWaterFall(const SWaterFallDesc& desc) override;
  CNiceObjectBase* CreateStaticQuad(const SStaticQuadDesc& desc) override;
  CNiceObjectBase* CreateWaterSputter(const SWaterSputterDesc& desc) override;
  // A count above kMaxLevelEffectRecords is fatal, naming the level file.
  CNiceObjectBase* CreateButterFly(const SButterFlyDesc& desc) override;
  CNiceObjectBase* CreateVolumeLight(const SVolumeLightDesc& desc) override;
};

// The factory and the builders over it, installed while the holder lives.
class CDecorationBuilders {
 public:
  CDecorationBuilders() { m_Builders.Install(); }
  CDecorationBuilders(const CDecorationBuilders&) = delete;
  CDecorationBuilders& operator=(const CDecorationBuilders&) = delete;

 private:
  CDecorationFactory m_Factory;
  CSectorEffectBuilders m_Builders{&m_Factory};
};
