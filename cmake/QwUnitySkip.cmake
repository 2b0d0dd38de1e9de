# Files compiled alone in a unity build (see qw_unity in QwTargets.cmake), by path
# from the source root. Each defines a file-local helper (in an anonymous namespace
# or static) under a name another file of its batch, or a header it meets there,
# uses too: the sample-game builder's painting helpers (Paint, Pack, Write, kPi), a
# test's own V() or kEye used throughout it, a test fixture kept in an anonymous
# namespace (GCC's -Wsubobject-linkage, once the file is included in a batch).
# A file compiled alone costs more than half a batch, so a file-local helper is
# better given a name of its own file (kFile in CParser.cpp is kParserFile, Random01
# in CDandelion.cpp is Random01Dandelion) than listed here. A new file that clashes
# ("redefinition of '{anonymous}::name'", or an ambiguous call) gets such names, or
# goes here.
set(QW_UNITY_SKIP
  tests/Ostrel_src/OstrelTimerTest.cpp
  tests/effects/MagicChargeFxTest.cpp
  tests/minigames/hitit/HitItRunTest.cpp
  tests/platform/d3d/VshGlslTest.cpp
  tests/world/WorldQuestRunTest.cpp
  tools/samplegame/SampleBattleGui.cpp
  tools/samplegame/SampleDressing.cpp
  tools/samplegame/SampleHelpFx.cpp
  tools/samplegame/SampleHitIt.cpp
  tools/samplegame/SampleInvent.cpp
  tools/samplegame/SampleItems.cpp
  tools/samplegame/SampleLabClean.cpp
  tools/samplegame/SampleLevelEffects.cpp
  tools/samplegame/SampleLuna.cpp
  tools/samplegame/SampleLunaHome.cpp
  tools/samplegame/SampleMeditation.cpp
  tools/samplegame/SampleMenuGalleries.cpp
  tools/samplegame/SampleMenus.cpp
  tools/samplegame/SampleMiniGameKit.cpp
  tools/samplegame/SamplePause.cpp
  tools/samplegame/SampleProps.cpp
  tools/samplegame/SampleRabbits.cpp
  tools/samplegame/SampleRiver.cpp
  tools/samplegame/SampleSectorContent.cpp
  tools/samplegame/SampleSounds.cpp
  tools/samplegame/SampleWardrobe.cpp
  tools/samplegame/SampleWidgets.cpp
  tools/samplegame/SkinnedFigure.cpp
  tools/samplegame/SkyTextures.cpp
)
