// The sample game's data is consistent: the builder's folder loads every resource
// list it holds through the real groups, every entry becomes a resource, and the
// names the engine plays by are declared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/SampleGameCopy.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CModel.h"
#include "support/ResourceWorld.h"

namespace {

namespace fs = std::filesystem;

class SampleGameLists : public CResourceWorld {
 protected:
  // Every ".xml" file of the data folder, as the game names them.
  std::vector<std::string> XmlFiles() const {
    std::vector<std::string> files;
    fs::path data = fs::path(m_dir.Path()) / "QW_BigFile";
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
      if (entry.path().extension() != ".xml")
        continue;
      std::string name = fs::relative(entry.path(), data).string();
      for (char& c : name)
        if (c == '/')
          c = '\\';
      files.push_back(name);
    }
    return files;
  }
};

TEST_F(SampleGameLists, EveryListLoadsThroughTheGroups) {
  ASSERT_TRUE(CopySampleGame(m_dir.Path()));

  std::vector<std::string> lists;
  for (const std::string& file : XmlFiles()) {
    CXMLDocument document;
    ASSERT_TRUE(document.LoadFile(file.c_str(), true)) << file;
    CXMLTag* resources = document.GetTag("Resources");
    if (!resources)
      continue;
    lists.push_back(file);
    ASSERT_TRUE(g_pResManager->LoadList(file.c_str())) << file;
    // Every entry is a resource of its group (a missing file would have been fatal).
    for (auto* node = resources->GetChildren().GetNext(nullptr); node; node = node->next) {
      const CXMLTag* entry = node->item;
      CResGroup* group = g_pResManager->FindGroup(entry->GetString("Type", ""));
      ASSERT_NE(group, nullptr) << file << ": " << entry->GetString("Type", "");
      EXPECT_NE(group->Find(entry->GetString("Name", "")), nullptr) << file << ": " << entry->GetString("Name", "");
    }
  }
  ASSERT_FALSE(lists.empty());
  EXPECT_NE(std::find(lists.begin(), lists.end(), "General\\Config\\res.xml"), lists.end());

  // The names the engine's sounds and the skinned figure are reached by.
  const char* sounds[] = {"menumove", "menuX", "menuback", "test", "NextSector", "lnoga1", "lnoga2", "lnoga3",
                          "pnoga1", "pnoga2", "pnoga3", "lnoga_p1", "lnoga_p2", "pnoga_p1", "pnoga_p2", "lnoga_k1",
                          "lnoga_k2", "pnoga_k1", "pnoga_k2"};
  for (const char* name : sounds)
    EXPECT_NE(FindResource<CSoundRes>(CResManager::GROUP_SOUND, name), nullptr) << name;
  EXPECT_NE(FindResource<CStereoRes>(CResManager::GROUP_STEREO, "kamni"), nullptr);
  auto* figure = FindResource<CModelRes>(CResManager::GROUP_MODEL, "figure");
  ASSERT_NE(figure, nullptr);
  EXPECT_FALSE(figure->m_bStatic);
  EXPECT_EQ(figure->m_pModel->GetBoneCount(), 3);
  for (const char* name : {"figure_idle", "figure_walk"})
    EXPECT_NE(FindResource<CAnimRes>(CResManager::GROUP_ANIM, name), nullptr) << name;

  for (const std::string& list : lists)
    ASSERT_TRUE(g_pResManager->UnloadList(list.c_str())) << list;
  for (int i = 0; i < CResManager::GROUP_COUNT; ++i)
    EXPECT_EQ(Group(i)->GetCount(), 0) << i;
}

}  // namespace
