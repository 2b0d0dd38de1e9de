// The river level's dummies, stretch by stretch.
#include "tools/formats/RiverFiles.h"

// Lays out stone groups as level dummies. MakeRiverStretch fills the placement and leaves spacing,
// side, lone rows and stone height at their defaults, to be changed before MakeRiverLevel turns
// the stretches into dummies. Their ids count up from 1 across all stretches.
SRiverStretch MakeRiverStretch(const std::string& group, float x, float y, float z, float dx, float dy, int rows) {
  SRiverStretch s;
  s.group = group;
  s.x = x;
  s.y = y;
  s.z = z;
  s.dx = dx;
  s.dy = dy;
  s.rows = rows;
  return s;
}

SLevelScene MakeRiverLevel(const std::vector<SRiverStretch>& stretches) {
  SLevelScene scene;
  int32_t id = 1;
  // Turns stretch coordinates into level ones. The direction must have unit length, since it
  // scales every offset; with direction (1, 0), across 12 adds 12 to y.
  auto add = [&](const SRiverStretch& s, float along, float across, float up, SLevelProperties p) {
    SLevelDummy d;
    d.id = id++;
    d.name = s.group + "_" + std::to_string(d.id);
    // Across is measured to the left of the direction.
    const float x = s.x + s.dx * along - s.dy * across, y = s.y + s.dy * along + s.dx * across;
    d.matrix = LevelMatrix(x, y, s.z + up);
    p.insert(p.begin(), {"StoneGroupID", s.group});
    d.properties = p;
    scene.dummies.push_back(d);
  };
  for (const SRiverStretch& s : stretches) {
    // One gap more than there are rows: 6 rows at spacing 50 put end1 at 350 and the spawn points
    // at -100 and 450.
    const float end1 = s.spacing * static_cast<float>(s.rows + 1);
    add(s, 0, 0, 0, {{"GroupEnd", "end0"}});
    add(s, end1, 0, 0, {{"GroupEnd", "end1"}});
    add(s, -2 * s.spacing, 0, 0, {{"GroupSpawn", "end0"}});
    add(s, end1 + 2 * s.spacing, 0, 0, {{"GroupSpawn", "end1"}});
    add(s, 0, s.spacing, 0, {{"GroupCancel", "end0"}});
    add(s, end1, s.spacing, 0, {{"GroupCancel", "end1"}});
    for (int r = 1; r <= s.rows; ++r) {
      bool lone = false;
      for (int l : s.lone)
        lone = lone || l == r;
      const float along = s.spacing * static_cast<float>(r);
      add(s, along, -s.side, s.stoneHeight, {{"StoneRow", std::to_string(r)}, {"StoneColumn", "1"}});
      if (!lone)
        add(s, along, s.side, s.stoneHeight, {{"StoneRow", std::to_string(r)}, {"StoneColumn", "2"}});
    }
  }
  return scene;
}
