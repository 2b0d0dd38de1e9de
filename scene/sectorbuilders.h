// The sector decoration builders: each reads one kind of dummy group (a header
// dummy whose "loader" names the kind and carries the settings of the whole
// decoration, and member dummies that mark its sprites, quads, jets or points)
// into a description, and hands the description to the effects layer's factory,
// which makes the decoration. The sector keeps what the factory made in the array
// of that kind. Main thread only (they run during a sector's load).
#pragma once
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/levelloader.h"

class CPropertySet;

// Colour from an "RGB" value: three numbers separated by single blanks, each
// halved, alpha 128. False (colour unchanged) for any other value.
bool ReadEffectColour(const char* value, QVec4* colour);
// A texture file name without everything from its last ".".
std::string TextureBaseName(const char* fileName);

struct SNiceObject3Desc {
  struct SSprite {
    QVec3 position;
    int width, height;
    float rotationSpeed;
    QVec4 colour;
  };
  QVec3 position{0, 0, 0};
  const CPropertySet* header = nullptr;  // for ApplyVisibility; the group's
  std::string texture;
  float visibleDistance = 0, startFade = 0;
  bool hasFov = false;
  float fov = 0;
  bool reflected = false;
  std::vector<SSprite> sprites;
};

struct SNiceObjectGrassDesc {
  struct SSprite {
    QVec3 position;
    int width, height, spriteNumber;
    float swing;
    QVec4 colour;
  };
  QVec3 position{0, 0, 0};
  const CPropertySet* header = nullptr;
  std::string texture;
  float visibleDistance = 0, startFade = 0;
  int columns = 0, rows = 0;
  bool reflected = false;
  std::vector<SSprite> sprites;
};

struct SWaterFallDesc {
  QVec3 base{0, 0, 0};    // half-way between left and right, at the bottom's height
  QVec3 flow{0, 0, 0};    // across the ground toward the bottom marker, normalised
  QVec3 across{0, 0, 0};  // left to right, normalised
  float height = 0, reach = 0, width = 0;
  float particleScale = 1;
  int particles = 70;
  std::string texture = "water_spater";
};

struct SStaticQuadDesc {
  struct SQuad {
    QVec3 position;
    int width, height;
    QMatrix rotation;
    int spriteNumber;
    QVec4 colour;
    float repeatU, repeatV;
  };
  QVec3 position{0, 0, 0};
  std::string texture;
  float visibleDistance = 0, startFade = 0;
  int columns = 0, rows = 0;
  std::vector<SQuad> quads;
};

struct SWaterSputterDesc {
  struct SJet {
    QVec3 position;
    float width, height;
  };
  QVec3 initialPosition{5104, 1271, 0};  // where the object starts before SetPosition
  QVec3 position{0, 0, 0};
  std::string texture;
  float visibleDistance = 0, startFade = 0;
  int columns = 0, rows = 0;
  std::vector<SJet> jets;
};

struct SButterFlyDesc {
  struct SPoint {
    QVec3 position;
    float radius;
  };
  QVec3 position{0, 0, 0};
  std::string texture = "butterfly";
  int count = 1;
  float visibleDistance = 10000;
  QVec4 colour{128, 128, 128, 128};
  std::vector<SPoint> points;
};

struct SVolumeLightDesc {
  QVec3 spotPosition{0, 0, 0};
  float spotRadius = 0;
  QVec3 position{0, 0, 0};
  float radius = 0;
  std::string textureLight, textureSpot;
  float minVisibleDistance = 0, minStartFade = 0, maxVisibleDistance = 0, maxStartFade = 0;
};

// Readers: true when the group is of the kind and complete (a header, the members
// the kind needs, every required header key); the description is then filled.
bool ReadNiceObject3(const CDummyGroup& group, SNiceObject3Desc* out);
bool ReadNiceObjectGrass(const CDummyGroup& group, SNiceObjectGrassDesc* out);
bool ReadWaterFall(const CDummyGroup& group, SWaterFallDesc* out);
bool ReadStaticQuad(const CDummyGroup& group, SStaticQuadDesc* out);
bool ReadWaterSputter(const CDummyGroup& group, SWaterSputterDesc* out);
bool ReadButterFly(const CDummyGroup& group, SButterFlyDesc* out);
bool ReadVolumeLight(const CDummyGroup& group, SVolumeLightDesc* out);

// Makes the decorations from descriptions; implemented by the effects layer. A
// reflected companion gets every call of the main object except ApplyVisibility.
// Null: nothing made.
class CSectorEffectFactory {
 public:
  virtual ~CSectorEffectFactory() = default;
  virtual CNiceObjectBase* CreateNiceObject3(const SNiceObject3Desc& desc, bool companion) = 0;
  virtual CNiceObjectBase* CreateNiceObjectGrass(const SNiceObjectGrassDesc& desc, bool companion) = 0;
  virtual CNiceObjectBase* CreateWaterFall(const SWaterFallDesc& desc) = 0;
  virtual CNiceObjectBase* CreateStaticQuad(const SStaticQuadDesc& desc) = 0;
  virtual CNiceObjectBase* CreateWaterSputter(const SWaterSputterDesc& desc) = 0;
  virtual CNiceObjectBase* CreateButterFly(const SButterFlyDesc& desc) = 0;
  virtual CNiceObjectBase* CreateVolumeLight(const SVolumeLightDesc& desc) = 0;
};

// The seven builders over one factory. Install puts them in place for every sector
// (CLevelLoaderSector::SetEffectBuilder); Uninstall takes them out again.
class CSectorEffectBuilders {
 public:
  explicit CSectorEffectBuilders(CSectorEffectFactory* factory);
  ~CSectorEffectBuilders();
  CSectorEffectBuilders(const CSectorEffectBuilders&) = delete;
  CSectorEffectBuilders& operator=(const CSectorEffectBuilders&) = delete;

  void Install();
  void Uninstall();
  CSectorEffectBuilder* GetBuilder(int kind) { return &m_builders[kind]; }

 private:
  class CKindBuilder : public CSectorEffectBuilder {
   public:
    bool Build(CLevelLoaderSector* sector, CDummyGroup* group) override;
    CSectorEffectFactory* factory = nullptr;
    int kind = 0;
  };
  CKindBuilder m_builders[CLevelLoaderSector::EFFECT_KIND_COUNT];
};
