// The registry: newest resources first, release and restore in list order,
// deletion of registered resources only, and the file texture's full path.
#include "Ostrel_src/CD3DDeviceResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"

namespace {

// Resources that log their calls and count themselves show how CD3DDeviceResources orders, owns
// and deletes what is added to it. The registry takes ownership on Add, so a test keeps at most a
// plain pointer for a later Delete. The log and the counter are used through pointers and must
// outlive the registry, whose destructor still deletes resources.
class CCountingResource : public CResourceFrom<int*, 1> {
 public:
  CCountingResource(std::vector<std::string>* log, std::string name, int* alive)
      : m_pLog(log), m_name(std::move(name)), m_pAlive(alive) {
    ++*m_pAlive;
  }
  ~CCountingResource() override { --*m_pAlive; }
  void Release() override { m_pLog->push_back("release " + m_name); }
  void Restore() override { m_pLog->push_back("restore " + m_name); }

 private:
  std::vector<std::string>* m_pLog;
  std::string m_name;
  int* m_pAlive;
};

TEST(DeviceResources, ReleasesAndRestoresInListOrderNewestFirst) {
  std::vector<std::string> log;
  int alive = 0;
  {
    // The inner scope ends the registry's life before the counter is read for the last time.
    CD3DDeviceResources registry;
    registry.Add(new CCountingResource(&log, "first", &alive));
    registry.Add(new CCountingResource(&log, "second", &alive));
    registry.ReleaseAll();
    registry.RestoreAll();
    EXPECT_EQ(log, (std::vector<std::string>{"release second", "release first", "restore second", "restore first"}));
    EXPECT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);  // the registry deletes what is still registered
}

TEST(DeviceResources, DeleteUnregistersAndDeletes) {
  std::vector<std::string> log;
  int alive = 0;
  CD3DDeviceResources registry;
  auto* a = new CCountingResource(&log, "a", &alive);
  registry.Add(a);
  registry.Add(new CCountingResource(&log, "b", &alive));
  // Delete takes a out of the list as well as freeing it; otherwise the ReleaseAll below would
  // call a dead object.
  registry.Delete(a);
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(registry.GetCount(), 1);
  registry.ReleaseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"release b"}));
}

TEST(DeviceResources, DeletingTwiceIsFatal) {
  std::vector<std::string> log;
  int alive = 0;
  CD3DDeviceResources registry;
  auto* a = new CCountingResource(&log, "a", &alive);
  registry.Add(a);
  registry.Delete(a);
  // The object is already freed, so it can be recognised only by its address no longer being
  // listed.
  EXPECT_EXIT(registry.Delete(a), testing::ExitedWithCode(1), "Ostrel_src.CD3DDeviceResources:432> *\n");
}

TEST(DeviceResources, FileTextureTakesTheFullPathUnderTheDataFolder) {
  CTempDir dir;
  // Two bytes are no usable bitmap; creating the texture entry does not need the picture itself.
  dir.Write("QW_BigFile/Textures/Track.bmp", "BM");
  // The opener's folder is relative, so the working directory must be set before paths are
  // resolved.
  CScopedWorkingDir cwd(dir.Path());
  g_pFileOpener = new CFileOpener("QW_BigFile\\");
  CD3DDeviceResources registry;
  CResource_TextureFile* texture = registry.CreateTextureFile("textures\\TRACK.bmp");
  EXPECT_EQ(texture->GetPath(), g_pFileOpener->GetFullPath("textures\\TRACK.bmp"));
  EXPECT_EQ(texture->GetKind(), 0);
  EXPECT_EQ(registry.GetCount(), 1);
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
}

}  // namespace
