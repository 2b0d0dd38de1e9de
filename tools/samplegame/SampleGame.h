// The sample-game builder: writes a complete, small game folder from procedural
// content. Each content area adds one Build function here and calls it from
// BuildSampleGame, so the running game can reach what the engine builds.
#pragma once
#include <set>
#include <string>
#include <vector>

struct SSampleGame {
  std::string root;       // the game folder (the game's working directory)
  std::string sourceDir;  // the source tree, for files kept in the repository
  std::string Data() const { return root + "/QW_BigFile"; }
};

// Writes everything; returns false (after printing why) when a file fails.
bool BuildSampleGame(const SSampleGame& game);

// The language suffixes of the phrase and dialog files: "", "_FR", "_ES", "_IT", "_DE", "_RU".
extern const char* const kSampleLanguageSuffixes[6];
// A data file written before (a backslash name under the data folder); empty when missing.
std::string ReadSampleData(const SSampleGame& game, const std::string& relative);
// Inserts `text` before the last `closing` tag of a data file written before; false
// (after printing why) when the file has no such tag or cannot be written.
bool InsertIntoSampleData(const SSampleGame& game, const std::string& relative, const std::string& closing,
                          const std::string& text);
// Phrase lines into every language's phrase file, and choice sets into every
// language's "finalchoices.xml" (each file made when no earlier step wrote it).
bool AddSamplePhrases(const SSampleGame& game, const std::string& phraseLines);
bool AddSampleChoiceSets(const SSampleGame& game, const std::string& sets);

// Content areas.
// "GameConfig.ini" and "Halvereen.sav" are the player's once written: each is
// written only where none exists, so building the folder again keeps them.
bool BuildSettings(const SSampleGame& game);
bool BuildSaveFile(const SSampleGame& game);
bool BuildDataFolder(const SSampleGame& game);
// Every ".fnt" font the game opens, under QW_BigFile\Fonts\.
bool BuildFonts(const SSampleGame& game);
// The skinned figure of boxes with its idle and walk animations.
bool BuildSkinnedFigure(const SSampleGame& game);
// Static props (a crate, a tree, a house) with their materials and textures.
bool BuildProps(const SSampleGame& game);
// Background music loops and effect sounds (SampleSounds.cpp).
bool BuildSounds(const SSampleGame& game);
// The pets' particle and spline files and their textures (SampleParticles.cpp).
bool BuildParticles(const SSampleGame& game);
// The viewer's test scene: far house model, panes, ground and its list (SampleScene.cpp).
bool BuildTestScene(const SSampleGame& game);
// The two-sector sample level, its level file and resource list (SampleLevel.cpp).
bool BuildSampleLevel(const SSampleGame& game);
// The resource lists naming the sample resources (ResourceLists.cpp).
bool BuildResourceLists(const SSampleGame& game);
// "minigame.xml" naming the first mode, and the pause resource lists (GameFlowFiles.cpp).
bool BuildGameFlowFiles(const SSampleGame& game);
// Walk meshes of the world sectors and of Luna's home (SamplePaths.cpp).
bool BuildPathMeshes(const SSampleGame& game);
// The walled blocks standing on those meshes (houses, the river, furniture): the
// mesh's data file and the block's low and high corners.
struct SSampleWalkBlock {
  std::string file;
  float x0, y0, x1, y1;
};
std::vector<SSampleWalkBlock> SampleWalkBlocks();
// The battle's fighter sets, textures, sounds, statistics and strategies (FighterSets.cpp).
bool BuildFighters(const SSampleGame& game);
// The fighters' phrases, lines of the phrase file (FighterSets.cpp).
std::string CombatPhrases();
// The minimap marks, map pictures, quest logs, their answers and sounds (SampleQuestLog.cpp).
bool BuildQuestLog(const SSampleGame& game);
// The quest log's phrases, lines of the phrase file (SampleQuestLog.cpp).
std::string QuestLogPhrases();
// The mission and quest lists, scripts, chats and the villagers who hand them out
// (SampleQuests.cpp); after the conversations and chats.
bool BuildQuests(const SSampleGame& game);
// The traders' and teachers' dialog menus, their chats, the skills' phrases and the
// villagers' service requirements (SampleMenus.cpp); after the quests and phrase files.
bool BuildMenus(const SSampleGame& game);
// The phrases of the quests' own logs (SampleQuests.cpp).
std::string QuestScriptPhrases();
// The strike effects' textures and the battle's common list naming them (StrikeTextures.cpp).
bool BuildStrikeTextures(const SSampleGame& game);
// The conversations of the villagers and the special ones (SampleDialogs.cpp).
bool BuildDialogs(const SSampleGame& game);
// The villagers' chats and the options chat (SampleChats.cpp).
bool BuildChats(const SSampleGame& game);
// The sky, space and water textures and the list naming them (SkyTextures.cpp).
bool BuildSkyTextures(const SSampleGame& game);
// The small effects' textures, their list and the lightning sheet (EffectTextures.cpp).
bool BuildEffectTextures(const SSampleGame& game);
// The mini-game interface kit's pictures, choice sets and list (SampleWidgets.cpp).
bool BuildWidgets(const SSampleGame& game);
// The invention machine's cube texture, sounds and list (SampleInvent.cpp).
bool BuildInvent(const SSampleGame& game);
// The level effects' one-sector level, its textures and list (SampleLevelEffects.cpp).
bool BuildLevelEffects(const SSampleGame& game);
// buttons.ini, the language screen, key pictures, phrase files per language and the videos.
bool BuildStartScreens(const SSampleGame& game);
bool BuildMainMenu(const SSampleGame& game);
// Luna's world figure and clips, the pet Komi and their list (SampleLuna.cpp).
bool BuildLuna(const SSampleGame& game);
// Items of every type, their phrases, values, trader stocks and the grids' textures (SampleItems.cpp).
bool BuildItems(const SSampleGame& game);
// The trade screen's card pictures, sounds, question and phrases (after BuildItems).
bool BuildTradeScreen(const SSampleGame& game);
// The spell-charge effect's flash, ray and ring textures (SampleCharge.cpp).
bool BuildChargeTextures(const SSampleGame& game);
// The meditation spot: crow, suitcase, panel pictures and a sector (SampleMeditation.cpp).
bool BuildMeditation(const SSampleGame& game);
bool BuildLunaDressed(const SSampleGame& game);
// The dressing game's models, clips, board textures and path (after BuildLunaDressed,
// BuildLuna, BuildChats and BuildCreatures).
bool BuildDressingLuna(const SSampleGame& game);
bool BuildWardrobe(const SSampleGame& game);
// The pause screens, the statistics screen and the pickups' message (SamplePause.cpp).
bool BuildPauseScreens(const SSampleGame& game);
// The battle interface's layout, pictures and list (SampleBattleGui.cpp).
bool BuildBattleGui(const SSampleGame& game);
// The world mode's resource lists and its six sector levels (SampleWorld.cpp).
bool BuildWorld(const SSampleGame& game);
// Every phrase and every chat file of English also in the other languages.
bool BuildEveryLanguage(const SSampleGame& game);
// The river crossing's level, stones, textures, clips and sounds, and the plasma
// balls' pictures and teleport sector (SampleRiver.cpp).
bool BuildRiver(const SSampleGame& game);
// The support actions' models, sheets, panel pictures and sounds (SampleHelpFx.cpp).
bool BuildHelpFx(const SSampleGame& game);
// The battle mode's lists, music, sounds, pause screen and phrases (after the
// fighters, the interface, the help effects, the arenas and the pause screens).
bool BuildCombatMode(const SSampleGame& game);
// The mini-games' shared phrases ("presstostart", "moneyearned") (SampleMiniGameKit.cpp).
bool BuildMiniGameKit(const SSampleGame& game);
// Hit It's robot, Luna's bat and their clips, pictures and sounds (SampleHitIt.cpp).
bool BuildHitIt(const SSampleGame& game);
// The Hit It mode's meadow, level, pause menu and lists (after BuildHitIt, the
// pause screens and the widget kit).
bool BuildHitItMeadow(const SSampleGame& game);
// The kitten game's ground, track, train, signals, gauge pictures and sounds.
bool BuildKitten(const SSampleGame& game);
// Archery's meadow, targets, bow, scope, panels and sounds.
bool BuildArchery(const SSampleGame& game);
// The "<Resource ...>" lines of the lists written so far, without those of `skip`
// and without repeats (SampleLunaHome.cpp).
std::vector<std::string> ResourceLines(const SSampleGame& game, const std::vector<const char*>& lists,
                                       std::set<std::string> skip);
// The lost rabbits' meadow, ponds, house, walk meshes, rabbit, pictures and sounds.
bool BuildRabbits(const SSampleGame& game);
// The labyrinth test level's list and level file (after the world's own lists).
bool BuildLabyrinth(const SSampleGame& game);
// The pages of the sample menu file, in file order.
struct SMenuPage;
std::vector<SMenuPage> SampleMenuPages();
