// Helpers the mini-games' sample content is written with: a figure of boxes with
// named bones, clips of a given length with events, a texture of a given name, a
// level with dummies by property, a tone; and the folder's resource-list entries for
// each. A mini-game's Build function writes its folder with them, e.g.
//
//   SSampleFigure robot{"Robot", {{"Body", "", {0, 0, 20}}, {"Head", "Body", {0, 0, 40}}}};
//   WriteSampleFigure(game, "HitIt\\Models\\", robot, &list);        // model + materials
//   WriteSampleClip(game, "HitIt\\Anims\\", robot, {"jump", 1.5f, false, {{0.5f, 1}}}, &list);
//   WriteSampleTexture(game, "HitIt\\Textures\\", "ball", 0xFFFF8000u, &list);
//   WriteSampleLevel(game, "HitIt\\Levels\\ground.txt", {{"LunaPos", "LunaPos", "0", {0, 0, 0}}});
//   WriteSampleTone(game, "HitIt\\Sounds\\", "whoosh", 880, 0.2f, &list);
//   WriteGameFile(game.Data(), "HitIt\\Config\\res.xml", WriteResList(list));
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

struct SSampleBone {
  std::string name;
  std::string parent;  // empty for a root; bones go depth first, each after its parent
  float pivot[3] = {0, 0, 0};
};
struct SSampleFigure {
  std::string name;  // the model's name, resource name and file name
  std::vector<SSampleBone> bones;
};
struct SSampleEvent {
  float seconds;
  uint32_t id;
};
struct SSampleClip {
  std::string name;  // resource name and file name
  float seconds = 1;
  bool loop = true;  // the resource list's "Repeat"
  std::vector<SSampleEvent> events;
};
struct SSampleDummy {
  std::string name;
  std::string property;  // one property: name and value
  std::string value;
  float position[3] = {0, 0, 0};
  float yaw = 0;
};

// The figure as a ".bmo" (a box round every bone, each box skinned to its bone) with
// its material "<folder>Materials\<name>.mat". False when a parent is not before its child.
bool WriteSampleFigure(const SSampleGame& game, const std::string& folder, const SSampleFigure& figure,
                       std::vector<SResEntry>* list);
// A ".ban" clip of the figure's bones at 30 frames per second lasting `seconds`,
// every bone nodding a little, with the events at their times.
bool WriteSampleClip(const SSampleGame& game, const std::string& folder, const SSampleFigure& figure,
                     const SSampleClip& clip, std::vector<SResEntry>* list);
// A ".tga" of the picture under that name.
bool WriteSamplePicture(const SSampleGame& game, const std::string& folder, const std::string& name,
                        const SArgbImage& image, std::vector<SResEntry>* list);
// A 16 x 16 ".tga" of one colour (0xAARRGGBB) under that name: a fill (a panel, a
// bar, a colour), never a picture of something.
bool WriteSampleTexture(const SSampleGame& game, const std::string& folder, const std::string& name, uint32_t argb,
                        std::vector<SResEntry>* list);
// The mini-games' sparkle "magic2": a soft glowing dot (Painting.h's PaintMote) that
// fades to black and clear at its rim, so that an additive quad of it close before
// the camera shows as a faint glow and not as a white square.
bool WriteSampleMote(const SSampleGame& game, const std::string& folder, std::vector<SResEntry>* list);
// A tag-text level of the dummies, each with its one property.
bool WriteSampleLevel(const SSampleGame& game, const std::string& file, const std::vector<SSampleDummy>& dummies);
struct SSampleRect;
// One layer of a mini-game's layered terrain: a flat rectangle at height z in the
// material "Ground" (its own folder's "Materials\Ground.mat"), textured with a
// faintly mottled picture of the colour, repeated eight times across. With `cut`
// (the sand path of WriteSampleSandPath), the base layer is made of the cells that
// the path's edges cut it into: over the path its triangles are the path layers'
// own, so their depths are equal there and the path passes the depth test on
// every pixel, with no thin streaks of the base showing through it.
bool WriteSampleGroundLayer(const SSampleGame& game, const std::string& folder, const std::string& file, float x0,
                            float y0, float x1, float y1, float z, const std::string& texture, uint32_t argb,
                            const SSampleRect* cut = nullptr);
// The mask layer of that terrain: one flat rectangle over the whole ground at height z
// in the material "Ground", whose picture is opaque white over the open rectangles
// ({x0, y0, x1, y1}: where the top layer shows) and clear elsewhere, where the base
// layer stays. The mask writes its alpha wherever it covers, so it must cover all
// the top layer covers: the base layer's own alpha is opaque.
struct SSampleRect {
  float x0, y0, x1, y1;
};
bool WriteSampleMaskLayer(const SSampleGame& game, const std::string& folder, const std::string& file,
                          const SSampleRect& ground, float z, const std::string& texture,
                          const std::vector<SSampleRect>& open);
// The mask and top layers of a layered terrain whose top layer is a sand path:
// "Layer2\Terrain_Mask.bsc" and "Layer3	errain2.bsc" under `terrain`, both over
// the path's rectangle alone. Outside it neither draws, so the grass there is
// filled once a frame instead of three times.
bool WriteSampleSandPath(const SSampleGame& game, const std::string& terrain, const SSampleRect& path, float z,
                         const std::string& maskTexture);
// A mono 16-bit 44,100 Hz sine tone ".wav".
bool WriteSampleTone(const SSampleGame& game, const std::string& folder, const std::string& name, double frequency,
                     float seconds, std::vector<SResEntry>* list);
