/*
 * Turns decoration descriptions into scene objects. The methods share one pattern: check the
 * description, construct the object with its texture, set position and fade distances where the
 * type takes them, add the parts, and hand the raw pointer to the caller. A unique_ptr holds the
 * object until that release, so an early null return frees it. The factory keeps no state between
 * calls.
 */
#include "effects/CDecorationFactory.h"

#include <memory>

#include "effects/CButterFly.h"
#include "effects/CNiceObject3.h"
#include "effects/CNiceObjectGrass.h"
#include "effects/CStaticQuadTexture.h"
#include "effects/CVolumeLight.h"
#include "effects/CWaterFall.h"
#include "effects/CWaterSputter.h"
#include "scene/leveldata.h"

namespace {
const char kDecorationFactoryFile[] = ".\\effects\\CDecorationFactory";
}  // namespace

// The sprite count goes to the constructor and must match what the loop adds. A companion skips
// the visibility settings of the header, and without a fov in the description the tree keeps its
// own view cone. ComputeRadius comes last, once the sprites are in.
CNiceObjectBase* CDecorationFactory::CreateNiceObject3(const SNiceObject3Desc& desc, bool companion) {
  auto tree = std::make_unique<CNiceObject3>(static_cast<int>(desc.sprites.size()), desc.texture.c_str());
  tree->SetPosition(desc.position);
  tree->SetFadeDistances(desc.visibleDistance, desc.startFade);
  if (desc.hasFov)
    tree->SetViewConeCos(desc.fov);
  if (!companion)
    tree->ApplyVisibility(desc.header);
  for (const SNiceObject3Desc::SSprite& s : desc.sprites)
    tree->AddSprite(s.position.x, s.position.y, s.position.z, s.width, s.height, s.rotationSpeed, s.colour.x,
                    s.colour.y, s.colour.z, 128);
  tree->ComputeRadius();
  return tree.release();
}

// Follows the same steps as CreateNiceObject3, with a sprite sheet in place of the view cone. The
// sheet is set before the sprites, which refer to it by sprite number.
CNiceObjectBase* CDecorationFactory::CreateNiceObjectGrass(const SNiceObjectGrassDesc& desc, bool companion) {
  // A sheet without cells would divide by zero.
  if (desc.columns < 1 || desc.rows < 1)
    return nullptr;
  auto grass = std::make_unique<CNiceObjectGrass>(static_cast<int>(desc.sprites.size()), desc.texture.c_str());
  grass->SetPosition(desc.position);
  grass->SetFadeDistances(desc.visibleDistance, desc.startFade);
  grass->SetSpriteSheet(desc.columns, desc.rows);
  if (!companion)
    grass->ApplyVisibility(desc.header);
  for (const SNiceObjectGrassDesc::SSprite& s : desc.sprites)
    grass->AddSprite(s.position.x, s.position.y, s.position.z, s.width, s.height, s.spriteNumber, s.swing,
                     s.colour.x, s.colour.y, s.colour.z, 128);
  grass->ComputeRadius();
  return grass.release();
}

// The constructor takes the base point and the whole shape of the fall, so there is no separate
// position, fade or radius step here.
CNiceObjectBase* CDecorationFactory::CreateWaterFall(const SWaterFallDesc& desc) {
  auto fall = std::make_unique<CWaterFall>(desc.base, desc.particles, desc.texture.c_str(), desc.flow, desc.across,
                                           desc.height, desc.reach, desc.width);
  fall->SetParticleScale(desc.particleScale);
  return fall.release();
}

CNiceObjectBase* CDecorationFactory::CreateStaticQuad(const SStaticQuadDesc& desc) {
  if (desc.columns < 1 || desc.rows < 1)
    return nullptr;
  auto quads = std::make_unique<CStaticQuadTexture>(static_cast<int>(desc.quads.size()), desc.texture.c_str());
  quads->SetPosition(desc.position);
  quads->SetFadeDistances(desc.visibleDistance, desc.startFade);
  quads->SetSpriteSheet(desc.columns, desc.rows);
  for (const SStaticQuadDesc::SQuad& q : desc.quads)
    quads->AddQuad(q.position.x, q.position.y, q.position.z, q.width, q.height, q.rotation, q.spriteNumber,
                   q.colour.x, q.colour.y, q.colour.z, 128, q.repeatU, q.repeatV);
  // Asks the object instead of the description how many quads it holds. With none there is nothing
  // to draw, and the unique_ptr deletes the object on return.
  if (quads->GetQuadCount() == 0)
    return nullptr;
  quads->ComputeRadius();
  return quads.release();
}

// Two positions are used: initialPosition goes to the constructor, while position places the
// object as for the other decorations. A sputter that ends up without jets is dropped and null
// returned.
CNiceObjectBase* CDecorationFactory::CreateWaterSputter(const SWaterSputterDesc& desc) {
  const QVec3& c = desc.initialPosition;
  auto sputter =
      std::make_unique<CWaterSputter>(c.x, c.y, c.z, desc.texture.c_str(), static_cast<int>(desc.jets.size()));
  sputter->SetPosition(desc.position);
  sputter->SetFadeDistances(desc.visibleDistance, desc.startFade);
  sputter->SetSpriteSheet(desc.columns, desc.rows);
  for (const SWaterSputterDesc::SJet& j : desc.jets)
    sputter->AddJet(j.position.x, j.position.y, j.position.z, j.width, j.height);
  if (sputter->GetJetCount() == 0)
    return nullptr;
  sputter->ComputeRadius();
  return sputter.release();
}

CNiceObjectBase* CDecorationFactory::CreateButterFly(const SButterFlyDesc& desc) {
  // Fewer than one butterfly leaves the strip too small to draw.
  if (desc.count < 1 || desc.points.empty())
    return nullptr;
  // Checked before construction because the strip grows with the count: 8 * count - 2 vertices, or
  // 798 for 100 butterflies.
  if (desc.count > kMaxLevelEffectRecords)
    LevelDataFatal(kDecorationFactoryFile, __LINE__, "Swarm of %d butterflies", desc.count);
  auto swarm = std::make_unique<CButterFly>(desc.texture.c_str(), desc.count, desc.colour);
  swarm->SetPosition(desc.position);
  for (const SButterFlyDesc::SPoint& p : desc.points)
    swarm->AddPoint(p.position.x, p.position.y, p.position.z, p.radius);
  // Must come after the points are added, since creating a butterfly also chooses its first leg
  // between them.
  swarm->CreateButterflies(desc.count);
  // The swarm ignores the second argument, so 0 is only a filler.
  swarm->SetFadeDistances(desc.visibleDistance, 0);
  return swarm.release();
}

CNiceObjectBase* CDecorationFactory::CreateVolumeLight(const SVolumeLightDesc& desc) {
  // The member marked with "radius" is the far end, the header the spot end.
  auto light = std::make_unique<CVolumeLight>(desc.spotPosition, desc.spotRadius, desc.position, desc.radius,
                                              desc.textureLight.c_str(), desc.textureSpot.c_str());
  // The object's position is the far end of the beam, not the spot. Unlike the other decorations,
  // the light takes two pairs of fade distances, a minimum and a maximum one.
  light->SetPosition(desc.position);
  light->SetFadeDistances(desc.minVisibleDistance, desc.minStartFade, desc.maxVisibleDistance, desc.maxStartFade);
  return light.release();
}
