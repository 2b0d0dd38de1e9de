// Test support for the river crossing: a river figure that records the commands it
// is given and carries out one per update (jumps and walks move her), a game folder
// with the two stone models, the arrow and jet textures, the "River" keys of
// buttons.ini, and helpers that lay out a stone group as level dummies. Header only.
#pragma once
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CFrameTime.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "scene/property.h"
#include "support/ResourceWorld.h"
#include "tools/formats/ButtonsIni.h"
#include "world/CRiverGirlCommands.h"
#include "world/CStoneGroup.h"

class CFakeRiverGirl : public CRiverGirlCommands {
 public:
  struct SCommand {
    std::string kind;  // "move", "turn", "toward", "jump", "balance", "fall", "sink"
    QVec3 point{0, 0, 0};
    float amount = 0;
    bool left = false;
  };

  CFakeRiverGirl() { MatrixIdentity(&m_mOrientation); }

  QVec3 GetPosition() const override { return m_vPosition; }
  QMatrix GetOrientation() const override { return m_mOrientation; }
  void SetPosition(const QVec3& p) override { m_vPosition = p; }
  void SetOrientation(const QMatrix& m) override { m_mOrientation = m; }
  void SetVisible(bool visible) override { m_bVisible = visible; }
  void SetPathMesh(CPathMesh* mesh) override { m_pMesh = mesh; }
  void SnapToGround() override { ++m_iSnaps; }
  void Move(float metres) override {
    if (metres > 0)
      Add({"move", {}, metres});
  }
  void Turn(float angle) override { Add({"turn", {}, angle}); }
  void TurnToward(const QVec3& d) override { Add({"toward", d}); }
  void JumpTo(const QVec3& p) override { Add({"jump", p}); }
  void Balance() override { Add({"balance"}); }
  void Fall(bool left) override { Add({"fall", {}, 0, left}); }
  void Sink(bool left, const QVec3* reference) override {
    Add({"sink", reference ? *reference : QVec3(0, 0, 0), 0, left});
  }
  bool IsIdle() const override { return m_iPending == 0; }
  void ClearCommands() override {
    m_iPending = 0;
    ++m_iClears;
  }
  // One queued command a call: a jump lands on its point, a walk goes on along the
  // last direction turned toward.
  void Update(float) override {
    if (m_iPending == 0)
      return;
    const SCommand& c = m_Log[m_Log.size() - static_cast<size_t>(m_iPending)];
    if (c.kind == "jump")
      m_vPosition = c.point;
    if (c.kind == "toward" && Vec3Length(&c.point) > 0)
      Vec3Normalize(&m_vHeading, &c.point);
    if (c.kind == "move")
      m_vPosition = m_vPosition + m_vHeading * (c.amount * 39.37f);
    --m_iPending;
  }
  // Runs the whole queue.
  void Finish() {
    while (m_iPending > 0)
      Update(0);
  }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const SCommand& c : m_Log)
      n += c.kind == kind;
    return n;
  }
  const SCommand* Last(const std::string& kind) const {
    for (auto it = m_Log.rbegin(); it != m_Log.rend(); ++it)
      if (it->kind == kind)
        return &*it;
    return nullptr;
  }

  std::vector<SCommand> m_Log;
  int m_iPending = 0;
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vHeading{1, 0, 0};
  QMatrix m_mOrientation;
  bool m_bVisible = true;
  CPathMesh* m_pMesh = nullptr;
  int m_iSnaps = 0;
  int m_iClears = 0;

 private:
  void Add(const SCommand& c) {
    m_Log.push_back(c);
    ++m_iPending;
  }
};

// A mode that only keeps objects: the stone groups hand their models to it.
class CMiniGameProbe : public CMiniGame {
 public:
  bool Load() override { return true; }
  void Unload() override {}
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

class CRiverWorld : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    std::vector<SButtonSection> sections = DefaultButtonSections();
    for (const char* name : {"Left", "Right", "Up", "Down", "Escape"})
      m_keys[name] = FindButtonAction(sections, "River", name)->codes[0];
    m_dir.Write("buttons.ini", WriteButtonsIni(sections));
    DestroyKeySets();
    CreateKeySets();
    Release();
    std::vector<SResEntry> entries;
    for (const char* stone : {"river_stone1", "river_stone2"}) {
      Model("River\\Models", std::string(stone) + ".bmo");
      entries.push_back({"Model", stone, std::string("River\\Models\\") + stone, {{"Static", "true"}}});
    }
    for (const char* texture : {"stone_arrow", "bruzgi"}) {
      Texture(std::string("River\\Textures\\") + texture + ".bmp");
      entries.push_back({"Texture", texture, std::string("River\\Textures\\") + texture + ".bmp", {}});
    }
    for (const SResEntry& e : m_extra) {
      entries.push_back(e);
      if (e.type == "Texture")
        Texture(e.file);
    }
    List(m_listFile, entries);
    if (m_bLoadList) {
      ASSERT_TRUE(g_pResManager->LoadList(m_listFile.c_str()));
    }
    Plat_SRand(7);
  }
  void TearDown() override {
    Release();
    DestroyKeySets();
    CResourceWorld::TearDown();
  }
  void Release() {
    Plat_ClearKeyboardState();
    UpdateKeyboard();
    UpdateKeyboard();
  }
  // One poll with this key pressed (the others up); null presses nothing.
  void Press(const char* key) {
    for (auto& [name, code] : m_keys)
      Plat_SetKeyState(code, key && name == key);
    UpdateKeyboard();
  }
  static CFrameTime Tick(float dt) {
    CFrameTime t;
    t.dt = dt;
    return t;
  }

  // A property set of "name=value" pairs.
  static std::unique_ptr<CPropertySet> Props(const std::vector<std::pair<std::string, std::string>>& pairs) {
    auto set = std::make_unique<CPropertySet>();
    for (const auto& [name, value] : pairs)
      set->Add(name.c_str(), value.c_str());
    return set;
  }
  // A straight stretch along +x: end0 at x = 0, rows every 50 units, end1 one row
  // past the last; `single` rows have only a column-1 stone. Spawn points 100 units
  // behind each end, cancel points 30 units to the side.
  static void LayOut(CStoneGroup& g, int rows, const std::vector<int>& single = {}) {
    const std::string name = g.GetName();
    auto add = [&](const QVec3& at, const std::vector<std::pair<std::string, std::string>>& p) {
      auto set = Props(p);
      set->Add("StoneGroupID", name.c_str());
      g.AddLevelObject(at, set.get());
    };
    const float last = 50.0f * (rows + 1);
    add(QVec3(0, 0, 0), {{"GroupEnd", "end0"}});
    add(QVec3(last, 0, 0), {{"GroupEnd", "end1"}});
    add(QVec3(-100, 0, 0), {{"GroupSpawn", "end0"}});
    add(QVec3(last + 100, 0, 0), {{"GroupSpawn", "end1"}});
    add(QVec3(0, 30, 0), {{"GroupCancel", "end0"}});
    add(QVec3(last, 30, 0), {{"GroupCancel", "end1"}});
    for (int r = 1; r <= rows; ++r) {
      bool lone = false;
      for (int s : single)
        lone = lone || s == r;
      add(QVec3(50.0f * r, -10, 10), {{"StoneRow", std::to_string(r)}, {"StoneColumn", "1"}});
      if (!lone)
        add(QVec3(50.0f * r, 10, 10), {{"StoneRow", std::to_string(r)}, {"StoneColumn", "2"}});
    }
  }
  // The key that jumps onto a stone showing `arrow`.
  static const char* KeyFor(int arrow) {
    static const char* const kKeys[4] = {"Right", "Left", "Down", "Up"};
    return kKeys[arrow];
  }

  std::map<std::string, int> m_keys;
  std::vector<SResEntry> m_extra;  // further resources a fixture adds before SetUp
  std::string m_listFile = "River\\Config\\stones.xml";
  bool m_bLoadList = true;
};
