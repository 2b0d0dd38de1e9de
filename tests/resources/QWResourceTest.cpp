// Resource groups filled from resource lists: the five groups and their lookups,
// type names in any case, the entry options of each kind, language variants, one
// resource named by two lists, the sound channels of Sound resources, the refetch
// after a mode switch rebuilt the engine managers, and unreadable lists.
#include "resources/qwresource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CTextConsole.h"
#include "support/RegexText.h"
#include "support/ResourceWorld.h"

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

class ResourceLists : public CResourceWorld {
 protected:
  // One resource of every kind.
  void WriteOneOfEach() {
    Texture("Textures\\Stone.bmp");
    Model("Models\\Hut", "Hut.bmo");
    Anim("Anims\\walk.ban");
    Wave("Sounds\\Beep.wav", 1000);
    Wave("World\\Sounds\\dx_soundL.wav", 2000);
    Wave("World\\Sounds\\dx_soundR.wav", 3000);
    List("Config\\res.xml", {{"Texture", "stone", "Textures\\Stone.bmp", {}},
                             {"Model", "hut", "Models\\Hut\\Hut.bmo", {}},
                             {"Anim", "walk", "Anims\\walk.ban", {}},
                             {"Sound", "beep", "Sounds\\Beep.wav", {}},
                             {"Stereo", "kamni", "Sounds\\anything.wav", {}}});
  }
};

TEST_F(ResourceLists, GroupLookups) {
  const char* names[] = {"Texture", "Model", "Anim", "Sound", "Stereo"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_NE(Group(i), nullptr);
    EXPECT_EQ(g_pResManager->FindGroup(names[i]), Group(i));
    std::string upper = CopyUpper(names[i]);
    EXPECT_EQ(g_pResManager->FindGroup(upper.c_str()), Group(i));
    for (int j = 0; j < i; ++j)
      EXPECT_NE(Group(i), Group(j));
  }
  EXPECT_EQ(g_pResManager->GetGroup(5), nullptr);
  EXPECT_EQ(g_pResManager->GetGroup(-1), nullptr);
  EXPECT_EQ(g_pResManager->FindGroup("Music"), nullptr);

  WriteOneOfEach();
  ASSERT_TRUE(g_pResManager->LoadList("config\\RES.XML"));
  // Found in any case, as the kind of its group, holding its engine object.
  auto* texture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "STONE");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->m_pTexture, g_pTextureManager->Find("Textures\\Stone.bmp"));
  EXPECT_EQ(texture->m_pTexture->GetWidth(), 4);
  auto* model = FindResource<CModelRes>(CResManager::GROUP_MODEL, "Hut");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->m_strFile, "Models\\Hut\\Hut");  // extension dropped
  EXPECT_EQ(model->m_pModel->GetBoneCount(), 1);
  EXPECT_NE(g_pShaderManager->Find("Models\\Hut\\Materials\\Skin"), nullptr);
  EXPECT_EQ(g_pShaderManager->GetFolder(), "");  // both prefixes are reset after the model
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "");
  auto* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "wALK");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->m_pAnimator->m_iFrameCount, 20);
  auto* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "Beep");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->m_strFile, "Sounds\\Beep");
  EXPECT_EQ(sound->m_pSound, g_pSoundManager->FindSound("Sounds\\Beep"));
  auto* stereo = FindResource<CStereoRes>(CResManager::GROUP_STEREO, "KAMNI");
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(stereo->m_strFile, "World\\Sounds\\dx_sound");  // every stereo entry is the stones' pair
  EXPECT_EQ(stereo->m_pStereo->m_strName, "World\\Sounds\\dx_sound");
  // The wrong kind is no match.
  EXPECT_EQ(FindResource<CModelRes>(CResManager::GROUP_TEXTURE, "stone"), nullptr);
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("nothing"), nullptr);

  ASSERT_TRUE(g_pResManager->UnloadList("Config\\res.xml"));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Group(i)->GetCount(), 0) << i;
  EXPECT_EQ(g_pTextureManager->GetCount(), 0);
  EXPECT_EQ(g_pModelManager->GetCount(), 0);
  EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\Beep"), nullptr);
  EXPECT_EQ(static_cast<CExtSoundManager*>(g_pSoundManager)->GetStereoCount(), 0);
}

TEST_F(ResourceLists, TypeNamesInAnyCaseAndSkippedEntries) {
  Wave("Sounds\\a.wav", 1);
  Anim("Anims\\a.ban");
  List("Config\\res.xml", {{"sound", "lower", "Sounds\\a.wav", {}},
                           {"SOUND", "upper", "Sounds\\a.wav", {}},
                           {"aNiM", "mixed", "Anims\\a.ban", {}},
                           {"Music", "unknownType", "Sounds\\a.wav", {}},
                           {"Sound", "", "Sounds\\a.wav", {}},
                           {"Sound", "noFile", "", {}}});
  ASSERT_TRUE(g_pResManager->LoadList("Config\\res.xml"));
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->GetCount(), 2);
  EXPECT_NE(Group(CResManager::GROUP_SOUND)->Find("lower"), nullptr);
  EXPECT_NE(Group(CResManager::GROUP_SOUND)->Find("upper"), nullptr);
  EXPECT_NE(Group(CResManager::GROUP_ANIM)->Find("mixed"), nullptr);
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("noFile"), nullptr);

  // The top-level tag must be named exactly "Resources".
  Data("Config\\lower.xml", WriteResList({{"Sound", "other", "Sounds\\a.wav", {}}}, "resources"));
  EXPECT_FALSE(g_pResManager->LoadList("Config\\lower.xml"));
  EXPECT_FALSE(g_pResManager->UnloadList("Config\\lower.xml"));
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("other"), nullptr);
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->GetCount(), 2);
}

// A name that merely begins with a digit is a name; one whose first word is a number
// would be read as a number, so the writer refuses it.
TEST_F(ResourceLists, NamesBeginningWithDigits) {
  Wave("Sounds\\Beep.wav", 1000);
  Data("Config\\digits.xml", WriteResList({{"Sound", "1desra", "Sounds\\Beep.wav", {}},
                                            {"Sound", "2desra", "Sounds\\Beep.wav", {}}}));
  ASSERT_TRUE(g_pResManager->LoadList("Config\\digits.xml"));
  EXPECT_NE(Group(CResManager::GROUP_SOUND)->Find("1desra"), nullptr);
  EXPECT_NE(Group(CResManager::GROUP_SOUND)->Find("2DESRA"), nullptr);
  for (const char* number : {"12", "-1.5", "3 apples", " 4"})
    EXPECT_EQ(WriteResList({{"Sound", number, "Sounds\\Beep.wav", {}}}), "") << number;
}

struct SAnimCase {
  const char* what;
  Options options;
  bool delta;
  bool repeat;
  int reference;
  float firstKeyX;  // the first position key as the animator holds it
};
void PrintTo(const SAnimCase& c, std::ostream* os) { *os << c.what; }

class AnimEntry : public ResourceLists, public testing::WithParamInterface<SAnimCase> {};

// Keys (0, 0, 0) at frame 0 and (5, 0, 0) at frame 10: an offset animation from the
// first frame keeps 0 in its first key, one from the last frame holds -5 there.
TEST_P(AnimEntry, OptionsOfAnAnimEntry) {
  const SAnimCase& c = GetParam();
  Anim("Anims\\a.ban", 5);
  List("res.xml", {{"Anim", "a", "Anims\\a.ban", c.options}});
  ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  auto* anim = FindResource<CAnimRes>(CResManager::GROUP_ANIM, "a");
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->m_bDelta, c.delta);
  EXPECT_EQ(anim->m_bRepeat, c.repeat);
  EXPECT_EQ(anim->m_iReferenceFrame, c.reference);
  EXPECT_EQ(dynamic_cast<CAnimator_KeyframedOffset*>(anim->m_pAnimator) != nullptr, c.delta);
  EXPECT_FLOAT_EQ(anim->m_pAnimator->m_channels[0]->m_positions.m_keys[0].m_value.x, c.firstKeyX);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, AnimEntry,
    testing::Values(SAnimCase{"Defaults", {}, false, true, ANIM_REFERENCE_FIRST, 0},
                    SAnimCase{"NoRepeat", {{"Repeat", "FALSE"}}, false, false, ANIM_REFERENCE_FIRST, 0},
                    SAnimCase{"DeltaFromFirst", {{"Delta", "true"}}, true, true, ANIM_REFERENCE_FIRST, 0},
                    SAnimCase{"DeltaFromLast", {{"Delta", "True"}, {"UseFrame", "last"}}, true, true,
                              ANIM_REFERENCE_LAST, -5},
                    // The frame name is matched with its letter case: "Last" is the first frame.
                    SAnimCase{"CapitalLastIsFirst", {{"Delta", "true"}, {"UseFrame", "Last"}}, true, true,
                              ANIM_REFERENCE_FIRST, 0},
                    SAnimCase{"DeltaFromFile", {{"Delta", "true"}, {"UseFrame", "file"}}, true, true,
                              ANIM_REFERENCE_FILE, 0},
                    SAnimCase{"UnknownFrameIsFirst", {{"UseFrame", "middle"}}, false, true, ANIM_REFERENCE_FIRST,
                              0}),
    [](const testing::TestParamInfo<SAnimCase>& info) { return std::string(info.param.what); });

TEST_F(ResourceLists, OptionsOfTextureAndModelEntries) {
  Texture("Textures\\a.bmp");
  Model("Models", "m.bmo");
  List("res.xml", {{"Texture", "plain", "Textures\\a.bmp", {}},
                   {"Texture", "mem", "Textures\\a.bmp", {{"Mem", "TRUE"}}},
                   {"Model", "static", "Models\\m.bmo", {}},
                   {"Model", "animated", "Models\\m.bmo", {{"Static", "false"}, {"UseAlternative", "true"}}},
                   {"Model", "texLanguage", "Models\\m.bmo", {{"Multilanguage", "TEXTURE"}}}});
  ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  EXPECT_EQ(FindResource<CTexRes>(0, "plain")->m_iKind, 1);
  EXPECT_EQ(FindResource<CTexRes>(0, "mem")->m_iKind, 2);
  auto* still = FindResource<CModelRes>(1, "static");
  EXPECT_TRUE(still->m_bStatic);
  EXPECT_FALSE(still->m_bUseAlternative);
  EXPECT_FALSE(still->m_bLanguageTextures);
  auto* animated = FindResource<CModelRes>(1, "animated");
  EXPECT_FALSE(animated->m_bStatic);
  EXPECT_TRUE(animated->m_bUseAlternative);
  EXPECT_TRUE(FindResource<CModelRes>(1, "texLanguage")->m_bLanguageTextures);
  // Three resources share the cached model.
  EXPECT_EQ(still->m_pModel, animated->m_pModel);
  EXPECT_EQ(still->m_pModel->m_iRefCount, 3);
}

// A model with language textures (under French): each texture comes from the
// language folder when it is there, else from the plain "Textures" folder.
TEST_F(ResourceLists, LanguageTexturesFallBackToThePlainFolder) {
  CGameData::GetInstance()->SetLanguageIndex(1);
  for (bool variant : {false, true}) {
    SCOPED_TRACE(variant ? "language folder holds it" : "language folder lacks it");
    SBmoModel m;
    m.bones = {BmoBone("Root")};
    SBmoMesh mesh;
    mesh.material = "Sign";
    mesh.palette = {0};
    const uint8_t bytes[4] = {255, 0, 0, 0};
    BmoAddBox(mesh, 0, 0, 0, 1, 1, 1, bytes);
    m.meshes = {mesh};
    Data("Models\\hut.bmo", WriteBmo(m, 0x0202));
    Data("Models\\Materials\\Sign.mat", WriteMat(MatTextured("Texture1Skin", "sign.bmp")));
    Texture("Models\\Textures\\sign.bmp");  // 4 x 4
    if (variant)
      Data("Models\\Textures_FR\\sign.bmp", WriteBmp({8, 8, std::vector<uint32_t>(64, 0xFF000000u)}, BMP_RGB24, false));
    List("res.xml", {{"Model", "hut", "Models\\hut.bmo", {{"Multilanguage", "texture"}}}});
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
    CTexture* texture = g_pTextureManager->Find("sign.bmp");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), variant ? 8 : 4);
    // The folders are reset: a later texture is looked for under its own name only.
    EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "");
    ASSERT_TRUE(g_pResManager->UnloadList("res.xml"));
  }
}

struct SSoundTypeCase {
  const char* type;  // null: no attribute
  int soundType;
  bool left, right;  // which channels sound
};

TEST_F(ResourceLists, SoundTypeChoosesTheChannels) {
  const SSoundTypeCase cases[] = {{"LEFT", 0, true, false}, {"right", 1, false, true}, {"center", 2, true, true},
                                  {nullptr, 2, true, true}};
  Wave("Sounds\\tone.wav", 16384, 4000);
  std::vector<SResEntry> entries;
  for (const SSoundTypeCase& c : cases)
    entries.push_back({"Sound", c.type ? c.type : "none", "Sounds\\tone.wav",
                       c.type ? Options{{"SoundType", c.type}} : Options{}});
  List("res.xml", entries);
  ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  for (const SSoundTypeCase& c : cases) {
    SCOPED_TRACE(c.type ? c.type : "none");
    auto* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, c.type ? c.type : "none");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_iSoundType, c.soundType);
    // Stopping or levelling a sound that was never started does nothing.
    sound->SetVolume(0.5f);
    sound->Stop();
    EXPECT_FALSE(sound->m_pSound->IsPlaying());
    sound->Play(1, 1.0f);
    std::vector<float> out = Render(1);
    EXPECT_EQ(out[0], c.left ? 0.5f : 0.0f);
    EXPECT_EQ(out[1], c.right ? 0.5f : 0.0f);
    // The level goes to both channels, whatever the type.
    sound->SetVolume(1.0f);
    out = Render(1);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.5f);
    sound->Stop();
    EXPECT_EQ(sound->m_iBuffer, -1);
    EXPECT_EQ(Render(1)[0], 0.0f);
    sound->SetVolume(1.0f);  // after Stop: nothing
    EXPECT_FALSE(sound->m_pSound->IsPlaying());
  }
}

// One resource named by two lists: the first entry makes it, the second's file and
// options are ignored, and unloading either list deletes it. Nothing points at the
// deleted resource afterwards: the other list unloads, the groups release and the
// list loads again without touching it (the sanitizer checks every access).
TEST_F(ResourceLists, TwoListsNamingOneResource) {
  Wave("Sounds\\first.wav", 1000);
  Wave("Sounds\\second.wav", 2000);
  Anim("Anims\\a.ban");
  List("a.xml", {{"Sound", "shared", "Sounds\\first.wav", {{"SoundType", "left"}}},
                 {"Anim", "onlyA", "Anims\\a.ban", {}}});
  List("b.xml", {{"Sound", "SHARED", "Sounds\\second.wav", {}}});
  for (const char* unloadFirst : {"a.xml", "b.xml"}) {
    SCOPED_TRACE(unloadFirst);
    ASSERT_TRUE(g_pResManager->LoadList("a.xml"));
    CQWResource* shared = Group(CResManager::GROUP_SOUND)->Find("shared");
    ASSERT_TRUE(g_pResManager->LoadList("b.xml"));
    EXPECT_EQ(Group(CResManager::GROUP_SOUND)->GetCount(), 1);
    EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("shared"), shared);
    EXPECT_EQ(shared->m_strFile, "Sounds\\first");
    EXPECT_EQ(static_cast<CSoundRes*>(shared)->m_iSoundType, CSoundRes::TYPE_LEFT);
    EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\second"), nullptr);

    ASSERT_TRUE(g_pResManager->UnloadList(unloadFirst));
    EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("shared"), nullptr);
    EXPECT_EQ(Group(CResManager::GROUP_SOUND)->GetCount(), 0);
    EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\first"), nullptr);  // its handle was released
    EXPECT_EQ(Group(CResManager::GROUP_ANIM)->GetCount(), std::string(unloadFirst) == "a.xml" ? 0 : 1);
    // The other list finds nothing left to remove under that name.
    ASSERT_TRUE(g_pResManager->UnloadList(std::string(unloadFirst) == "a.xml" ? "b.xml" : "a.xml"));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Group(i)->GetCount(), 0);
  }
  // Loaded again from the second list alone, it is made from that list's entry;
  // the groups release it at the end.
  ASSERT_TRUE(g_pResManager->LoadList("b.xml"));
  ASSERT_TRUE(g_pResManager->LoadList("a.xml"));
  EXPECT_EQ(Group(CResManager::GROUP_SOUND)->Find("shared")->m_strFile, "Sounds\\second");
  g_pResManager->ReleaseAll();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Group(i)->GetCount(), 0);
  EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\second"), nullptr);
}

struct SLanguageCase {
  const char* what;
  SResEntry entry;
  std::vector<std::string> files;  // files that exist besides the plain one
  std::string expected;            // the resource's file
};
void PrintTo(const SLanguageCase& c, std::ostream* os) { *os << c.what; }

class LanguageVariant : public ResourceLists, public testing::WithParamInterface<SLanguageCase> {};

// Under French (suffix "_FR").
TEST_P(LanguageVariant, VariantBeforeThePlainFile) {
  const SLanguageCase& c = GetParam();
  CGameData::GetInstance()->SetLanguageIndex(1);
  for (const std::string& file : c.files) {
    if (file.ends_with(".wav"))
      Wave(file, 7);
    else if (file.ends_with(".ban"))
      Anim(file);
    else if (file.ends_with(".bmp"))
      Texture(file);
    else
      Model(file.substr(0, file.rfind('\\')), file.substr(file.rfind('\\') + 1));
  }
  List("res.xml", {c.entry});
  ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  CResGroup* group = g_pResManager->FindGroup(c.entry.type.c_str());
  CQWResource* resource = group->Find(c.entry.name.c_str());
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(resource->m_strFile, c.expected);
}

const std::string kLongFolder = "Sounds\\" + std::string(150, 'x') + "\\" + std::string(100, 'y');

INSTANTIATE_TEST_SUITE_P(
    Resources, LanguageVariant,
    testing::Values(
        SLanguageCase{"SoundVariantExists",
                      {"Sound", "hello", "Sounds\\hello.wav", {{"Multilanguage", "true"}}},
                      {"Sounds\\hello.wav", "Sounds\\hello_FR.wav"},
                      "Sounds\\hello_FR"},
        SLanguageCase{"SoundVariantMissingFallsBack",
                      {"Sound", "hello", "Sounds\\hello.wav", {{"Multilanguage", "true"}}},
                      {"Sounds\\hello.wav"},
                      "Sounds\\hello"},
        SLanguageCase{"WithoutMultilanguageNoVariant",
                      {"Sound", "hello", "Sounds\\hello.wav", {}},
                      {"Sounds\\hello.wav", "Sounds\\hello_FR.wav"},
                      "Sounds\\hello"},
        // A path far longer than any fixed name buffer.
        SLanguageCase{"LongPathVariant",
                      {"Sound", "long", kLongFolder + "\\hello.wav", {{"Multilanguage", "true"}}},
                      {kLongFolder + "\\hello.wav", kLongFolder + "\\hello_FR.wav"},
                      kLongFolder + "\\hello_FR"},
        SLanguageCase{"TextureVariant",
                      {"Texture", "sign", "Textures\\sign.bmp", {{"Multilanguage", "true"}}},
                      {"Textures\\sign.bmp", "Textures\\sign_FR.bmp"},
                      "Textures\\sign_FR.bmp"},
        SLanguageCase{"AnimFolderVariant",
                      {"Anim", "walk", "Anims\\walk.ban", {{"Multilanguage", "true"}}},
                      {"Anims\\walk.ban", "Anims_FR\\walk.ban"},
                      "Anims_FR\\walk.ban"},
        SLanguageCase{"AnimFolderVariantMissingFallsBack",
                      {"Anim", "walk", "Anims\\walk.ban", {{"Multilanguage", "true"}}},
                      {"Anims\\walk.ban"},
                      "Anims\\walk.ban"},
        SLanguageCase{"AnimWithoutFolderHasNoVariant",
                      {"Anim", "walk", "walk.ban", {{"Multilanguage", "true"}}},
                      {"walk.ban", "walk_FR.ban"},
                      "walk.ban"},
        SLanguageCase{"ModelFolderVariantForAll",
                      {"Model", "hut", "Models\\hut.bmo", {{"Multilanguage", "All"}}},
                      {"Models\\hut.bmo", "Models_FR\\hut.bmo"},
                      "Models_FR\\hut"},
        SLanguageCase{"ModelTextureLanguageKeepsTheFile",
                      {"Model", "hut", "Models\\hut.bmo", {{"Multilanguage", "texture"}}},
                      {"Models\\hut.bmo", "Models_FR\\hut.bmo"},
                      "Models\\hut"}),
    [](const testing::TestParamInfo<SLanguageCase>& info) { return std::string(info.param.what); });

// A mode switch deletes the texture, model and sound managers and makes new ones;
// the resources then fetch their objects from the new managers.
TEST_F(ResourceLists, RefetchAfterTheManagersAreRebuilt) {
  WriteOneOfEach();
  ASSERT_TRUE(g_pResManager->LoadList("Config\\res.xml"));
  auto* texture = FindResource<CTexRes>(0, "stone");
  auto* model = FindResource<CModelRes>(1, "hut");
  auto* anim = FindResource<CAnimRes>(2, "walk");
  auto* sound = FindResource<CSoundRes>(3, "beep");
  auto* stereo = FindResource<CStereoRes>(4, "kamni");
  CAnimator_Keyframed* animator = anim->m_pAnimator;
  sound->Play(0, 1.0f);  // looping
  EXPECT_EQ(Render(1)[0], 1000 / 32768.0f);

  DeleteModeManagers();
  EXPECT_EQ(Render(1)[0], 0.0f);  // the old manager took its sounds along
  MakeModeManagers();
  g_pResManager->ReloadGroups(CResManager::RELOAD_MODE_SWITCH);

  EXPECT_EQ(FindResource<CTexRes>(0, "stone"), texture);  // the same resources...
  EXPECT_EQ(texture->m_pTexture, g_pTextureManager->Find("Textures\\Stone.bmp"));  // ...with new objects
  EXPECT_EQ(texture->m_pTexture->m_iRefCount, 1);
  EXPECT_EQ(texture->m_pTexture->GetWidth(), 4);
  EXPECT_EQ(g_pModelManager->GetCount(), 1);
  EXPECT_EQ(model->m_pModel->GetBoneCount(), 1);
  EXPECT_EQ(anim->m_pAnimator, animator);  // animations keep their own data
  EXPECT_EQ(sound->m_pSound, g_pSoundManager->FindSound("Sounds\\Beep"));
  EXPECT_EQ(sound->m_iBuffer, -1);
  EXPECT_EQ(static_cast<CExtSoundManager*>(g_pSoundManager)->GetStereoCount(), 1);
  ASSERT_NE(stereo->m_pStereo, nullptr);
  sound->Play(1, 1.0f);
  EXPECT_EQ(Render(1)[0], 1000 / 32768.0f);
  stereo->m_pStereo->Play(1);
  std::vector<float> out = Render(1);
  EXPECT_EQ(out[0], (1000 + 2000) / 32768.0f);
  EXPECT_EQ(out[1], (1000 + 3000) / 32768.0f);
  Render(100);

  // While the world reloads itself only the sounds are fetched again.
  CTexture* kept = texture->m_pTexture;
  delete g_pSoundManager;
  g_pSoundManager = new CExtSoundManager("");
  g_pResManager->ReloadGroups(CResManager::RELOAD_SOUNDS_ONLY);
  EXPECT_EQ(texture->m_pTexture, kept);
  EXPECT_EQ(kept->m_iRefCount, 1);
  EXPECT_EQ(sound->m_pSound, g_pSoundManager->FindSound("Sounds\\Beep"));
  EXPECT_EQ(static_cast<CExtSoundManager*>(g_pSoundManager)->GetStereoCount(), 1);
}

TEST(ResourceHelpers, ReplaceFileName) {
  EXPECT_EQ(ReplaceFileName("Models\\Hut\\Hut", "Materials\\"), "Models\\Hut\\Materials\\");
  EXPECT_EQ(ReplaceFileName("Models\\", "Textures\\"), "Models\\Textures\\");
  EXPECT_EQ(ReplaceFileName("Hut", "Materials\\"), "Hut");
}

class ResourceListFailures : public CResourceWorld {
 protected:
  ResourceListFailures() : CResourceWorld(false) {}
};

TEST_F(ResourceListFailures, UnreadableListIsFatal) {
  EXPECT_EXIT(g_pResManager->LoadList("Config\\missing.xml"), testing::ExitedWithCode(1),
              "\\.\\\\proxy:72> Proxy file Config.missing\\.xml not found");
  // A list that exists says what is wrong with it.
  const struct {
    const char* name;
    std::string text;
    const char* failure;
  } cases[] = {
      {"Config\\notags.xml", "no tags at all", "holds no \"Resources\" tag"},
      {"Config\\empty.xml", "", "is empty"},
      {"Config\\quote.xml", "<Resources><Res Name=\"open>", "is malformed"},
  };
  for (const auto& c : cases) {
    Data(c.name, c.text);
    const std::string pattern = std::string("Proxy file ") + c.name + " " + c.failure;
    EXPECT_EXIT(g_pResManager->UnloadList(c.name), testing::ExitedWithCode(1), "proxy:107> " + RegexEscaped(pattern));
    EXPECT_EXIT(g_pResManager->LoadList(c.name), testing::ExitedWithCode(1), "proxy:72> " + RegexEscaped(pattern));
  }
  // A folder where the list should be cannot be read.
  Data("Config\\folder.xml\\inside.txt", "");
  EXPECT_EXIT(g_pResManager->LoadList("Config\\folder.xml"), testing::ExitedWithCode(1),
              "Proxy file Config.folder\\.xml is a folder");
}

TEST_F(ResourceListFailures, MissingSoundIsReportedByTheSoundManager) {
  List("res.xml", {{"Sound", "gone", "Sounds\\gone.wav", {}}});
  EXPECT_EXIT(g_pResManager->LoadList("res.xml"), testing::ExitedWithCode(1), "File \"Sounds.gone\\.wav\" not found");
}

}  // namespace
