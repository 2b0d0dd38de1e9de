// The sample decorations: a sector of the sample world dressed with a dummy group
// of every decoration kind, with their textures and the level file and resource
// list the viewer's "level" mode opens.
//
// Files, under the data folder:
//   World\Decor\Textures\<name>.tga    tree, grass_sheet (2 x 2), sign_sheet (2 x 2),
//                                      lightshaft, lightspot, water_spater, butterfly,
//                                      sputter_sheet (4 x 1), fence
//   World\Levels\Decor.txt             the ground and the groups: trees ("NiceObject3"),
//                                      grass ("NiceObjectGrass"), signs and a fence
//                                      ("StaticQuad"),
//                                      a light shaft ("VolumeLight"), a waterfall (three
//                                      markers), spray ("WaterSputter") and butterflies
//                                      ("ButterFly")
//   World\Levels\DecorLevel.txt        the level file naming that sector
//   General\Config\decorlevel.xml      Model "ground" and the textures above
// The ground model comes from BuildTestScene.
#pragma once
#include "tools/samplegame/SampleGame.h"

bool BuildSampleDecorations(const SSampleGame& game);
