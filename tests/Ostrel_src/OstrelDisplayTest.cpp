// Adapter entries, mode names and their order, the windowed and full-screen
// choices, depth formats and the order of device-creation attempts, over display
// lists the tests make up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Utils.h"
#include "platform/d3d/PlatDirect3D.h"
#include "support/EngineSession.h"

namespace {

// Checks how the engine lists adapters and display modes, picks its windowed and full-screen
// configurations and tries to create a device. The fixture turns made-up displays into entries of
// g_Engine.Adapters; the two choose functions read that list and fill g_Engine.Windowed and
// g_Engine.Fullscreen, and Ostrel_CreateDevice works from those. The calls have to come in that
// order, as each step uses what the one before left in g_Engine. The state is global, so the
// fixture resets it before listing and frees the list after a test.
PLAT_DISPLAYMODE Mode(unsigned w, unsigned h, unsigned hz, PLAT_FORMAT f = PLAT_FMT_X8R8G8B8) {
  return PLAT_DISPLAYMODE{w, h, hz, f};
}

// Fills in what most tests vary. The depth formats and the vertex-shader version keep their
// defaults, and a test that needs others sets them on the result before it calls Enumerate.
SPlatDisplay Display(const char* name, PLAT_DISPLAYMODE desktop, std::vector<PLAT_DISPLAYMODE> modes,
                     std::vector<PLAT_DEVTYPE> types = {PLAT_DEVTYPE_HAL}) {
  SPlatDisplay d;
  d.name = name;
  d.desktop = desktop;
  d.modes = std::move(modes);
  d.deviceTypes = std::move(types);
  return d;
}

// Lists the made-up displays into the engine's adapter list.
class AdapterListTest : public testing::Test {
 protected:
  void Enumerate(std::vector<SPlatDisplay> displays) {
    ResetEngineGlobals();
    // The displays must be in place when the Direct3D object is created. They are cleared right
    // after it, so that they don't carry over to an object created later.
    Plat_SetTestDisplays(std::move(displays));
    g_Engine.pD3D = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
    Plat_SetTestDisplays({});
    // A failure here leaves Enumerate only; the calling test still runs on.
    ASSERT_NE(g_Engine.pD3D, nullptr);
    Ostrel_EnumerateAdapters();
  }
  void TearDown() override {
    // The filter installed by AttemptTest holds a reference to a vector local to the test body,
    // which is gone by now, so it must not stay installed.
    Plat_SetCreateDeviceFilter({});
    FreeAdapterList();
    // EqualNamesKeepTheirArrivalOrder creates no Direct3D object, so there may be nothing to
    // release.
    if (g_Engine.pD3D)
      g_Engine.pD3D->Release();
    g_Engine.pD3D = nullptr;
  }

  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto* a = g_Engine.Adapters.GetHead(); a; a = a->next)
      names.push_back(a->item->m_szName);
    return names;
  }
  // The index counts adapter entries, not displays: a display with two device types takes two of
  // them. It must be within the list, as the walk doesn't check for the end.
  static std::vector<std::string> ModeNames(int adapterIndex) {
    auto* a = g_Engine.Adapters.GetHead();
    for (int i = 0; i < adapterIndex; ++i)
      a = a->next;
    std::vector<std::string> names;
    for (auto* m = a->item->m_Modes.GetHead(); m; m = m->next)
      names.push_back(m->item->m_szName);
    return names;
  }
};

TEST_F(AdapterListTest, EntriesAreNamedAndModesSortedByName) {
  // The modes are given out of order. Numbers in the names are padded with blanks to a fixed
  // width, so sorting the text also sorts by size and then by rate: " 60 Hz" comes before "100
  // Hz".
  Enumerate({Display("Radeon X", Mode(1280, 1024, 60),
                     {Mode(1600, 1200, 60), Mode(800, 600, 85), Mode(1280, 1024, 60), Mode(640, 480, 60),
                      Mode(1024, 768, 60), Mode(1024, 768, 100), Mode(1280, 1024, 75, PLAT_FMT_R5G6B5)})});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Radeon X (HAL)"}));
  // Blanks sort before digits before letters; full-screen modes need the 32-bit
  // display format for the A8R8G8B8 back buffer, so the 16-bit mode is not listed.
  EXPECT_EQ(ModeNames(0), (std::vector<std::string>{
                              " 640 x  480, 24 bit,  60 Hz",
                              " 800 x  600, 24 bit,  85 Hz",
                              "1024 x  768, 24 bit,  60 Hz",
                              "1024 x  768, 24 bit, 100 Hz",
                              "1280 x 1024, 24 bit,  60 Hz",
                              "1600 x 1200, 24 bit,  60 Hz",
                              "Windowed, 24 bit",
                          }));
  // The second entry by name, 800 x 600, which was also second in the input although the 1600 x
  // 1200 mode before it moved back.
  CDisplayMode* mode = g_Engine.Adapters.GetHead()->item->m_Modes.GetHead()->next->item;
  EXPECT_EQ(mode->m_iWidth, 800);
  EXPECT_EQ(mode->m_iHeight, 600);
  EXPECT_EQ(mode->m_iRefreshRate, 85);
  EXPECT_EQ(mode->m_eDisplayFormat, PLAT_FMT_X8R8G8B8);
  EXPECT_EQ(mode->m_eBackBufferFormat, PLAT_FMT_A8R8G8B8);
}

TEST_F(AdapterListTest, OneEntryPerAdapterAndDeviceTypeInOrder) {
  Enumerate({Display("First", Mode(1024, 768, 60), {Mode(1024, 768, 60)}, {PLAT_DEVTYPE_SW, PLAT_DEVTYPE_HAL}),
             Display("Second", Mode(800, 600, 60, PLAT_FMT_R5G6B5), {Mode(800, 600, 60)}, {PLAT_DEVTYPE_REF})});
  // The first display names its software type before the hardware one, yet the hardware entry is
  // listed first: the order of types is the engine's, while the displays keep theirs.
  EXPECT_EQ(Names(), (std::vector<std::string>{"First (HAL)", "First (SW)", "Second (REF)"}));
  // The second display's desktop runs 16 bits: its windowed entry is named so.
  EXPECT_EQ(ModeNames(2), (std::vector<std::string>{" 800 x  600, 24 bit,  60 Hz", "Windowed, 16 bit"}));
}

TEST_F(AdapterListTest, EqualNamesKeepTheirArrivalOrder) {
  ResetEngineGlobals();
  CAdapterEntry entry;
  const char* names[] = {"b", "a", "b", "c", "a"};
  std::vector<CDisplayMode*> modes;
  for (const char* n : names) {
    auto* m = new CDisplayMode();
    SetString(&m->m_szName, n);
    modes.push_back(m);
    InsertDisplayModeSorted(&entry, m);
  }
  std::vector<CDisplayMode*> order;
  for (auto* node = entry.m_Modes.GetHead(); node; node = node->next)
    order.push_back(node->item);
  // Compares pointers, since equal names couldn't tell the entries apart: both "a" (1, 4), both
  // "b" (0, 2), then "c" (3).
  EXPECT_EQ(order, (std::vector<CDisplayMode*>{modes[1], modes[4], modes[0], modes[2], modes[3]}));
}

struct SChoiceCase {
  const char* name;
  std::vector<SPlatDisplay> displays;
  const char* windowedAdapter;  // null: no windowed choice
  const char* windowedMode;
  const char* fullAdapter;
  // The full-screen fields are set in each case, even where there is no windowed choice.
  const char* fullMode;
};
void PrintTo(const SChoiceCase& c, std::ostream* os) { *os << c.name; }


class ChoiceTest : public AdapterListTest, public testing::WithParamInterface<SChoiceCase> {};

TEST_P(ChoiceTest, ChoosesTheConfigurations) {
  const SChoiceCase& c = GetParam();
  Enumerate(c.displays);
  ChooseWindowedMode();
  ChooseFullscreenMode();
  // A desktop in R8G8B8 gives no windowed mode. That isn't fatal, and the full-screen choice is
  // still made.
  if (c.windowedAdapter) {
    ASSERT_NE(g_Engine.Windowed.pAdapter, nullptr);
    EXPECT_STREQ(g_Engine.Windowed.pAdapter->m_szName, c.windowedAdapter);
    EXPECT_STREQ(g_Engine.Windowed.pMode->m_szName, c.windowedMode);
    EXPECT_EQ(g_Engine.Windowed.eDepthFormat, PLAT_FMT_D24S8);
  } else {
    EXPECT_EQ(g_Engine.Windowed.pAdapter, nullptr);
  }
  ASSERT_NE(g_Engine.Fullscreen.pAdapter, nullptr);
  EXPECT_STREQ(g_Engine.Fullscreen.pAdapter->m_szName, c.fullAdapter);
  EXPECT_STREQ(g_Engine.Fullscreen.pMode->m_szName, c.fullMode);
  EXPECT_EQ(g_Engine.Fullscreen.eDepthFormat, PLAT_FMT_D24S8);
}

const std::vector<PLAT_DISPLAYMODE> kCommonModes = {Mode(640, 480, 60), Mode(800, 600, 60), Mode(1024, 768, 60),
                                                    Mode(1280, 1024, 60), Mode(1600, 1200, 60)};

// For a 1152 x 864 desktop, 1024 x 768 is off by 128 and 96 and 1280 x 1024 by 128 and 160, so the
// smaller one wins. For 900 x 700 both modes are off by 100 each way, and 800 x 600 stays because
// the sorted list has it first. A hardware entry comes before any nearness: 640 x 480 is taken
// over an exact match on a reference device.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChoiceTest,
    testing::Values(
        SChoiceCase{"DesktopSizeIsChosen", {Display("A", Mode(1280, 1024, 60), kCommonModes)},
                    "A (HAL)", "Windowed, 24 bit", "A (HAL)", "1280 x 1024, 24 bit,  60 Hz"},
        SChoiceCase{"NearestToTheDesktop", {Display("A", Mode(1152, 864, 60), kCommonModes)},
                    "A (HAL)", "Windowed, 24 bit", "A (HAL)", "1024 x  768, 24 bit,  60 Hz"},
        SChoiceCase{"FirstOfEquallyNearStays",
                    {Display("A", Mode(900, 700, 60), {Mode(1000, 800, 60), Mode(800, 600, 60)})},
                    "A (HAL)", "Windowed, 24 bit", "A (HAL)", " 800 x  600, 24 bit,  60 Hz"},
        SChoiceCase{"HardwareBeatsANearerOtherDevice",
                    {Display("Far", Mode(1280, 1024, 60), {Mode(640, 480, 60)}),
                     Display("Near", Mode(1280, 1024, 60), {Mode(1280, 1024, 60)}, {PLAT_DEVTYPE_REF})},
                    "Far (HAL)", "Windowed, 24 bit", "Far (HAL)", " 640 x  480, 24 bit,  60 Hz"},
        SChoiceCase{"WithoutHardwareTheLastWindowedEntryWins",
                    {Display("Soft", Mode(1024, 768, 60), kCommonModes, {PLAT_DEVTYPE_REF, PLAT_DEVTYPE_SW})},
                    "Soft (SW)", "Windowed, 24 bit", "Soft (REF)", "1024 x  768, 24 bit,  60 Hz"},
        SChoiceCase{"SixteenBitDesktopTakesAnotherFormat",
                    {Display("A", Mode(1024, 768, 60, PLAT_FMT_R5G6B5), kCommonModes)},
                    "A (HAL)", "Windowed, 16 bit", "A (HAL)", "1024 x  768, 24 bit,  60 Hz"},
        SChoiceCase{"DesktopFormatWithoutWindowedUse",
                    {Display("A", Mode(1024, 768, 60, PLAT_FMT_R8G8B8), kCommonModes)},
                    nullptr, nullptr, "A (HAL)", "1024 x  768, 24 bit,  60 Hz"}),
    [](const testing::TestParamInfo<SChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(AdapterListTest, DepthFormatsFollowTheirOrders) {
  SPlatDisplay d = Display("A", Mode(1024, 768, 60), kCommonModes);
  // The same four formats give D24FS8 from ChooseDepthFormat and D24X8 from FindDepthFormat, so
  // each function has its own preference and neither follows the order of this list.
  d.depthFormats = {PLAT_FMT_D15S1, PLAT_FMT_D24FS8, PLAT_FMT_D16, PLAT_FMT_D24X8};
  Enumerate({d});
  EXPECT_EQ(ChooseDepthFormat(0, PLAT_DEVTYPE_HAL, PLAT_FMT_X8R8G8B8, PLAT_FMT_A8R8G8B8), PLAT_FMT_D24FS8);
  EXPECT_EQ(FindDepthFormat(0, PLAT_DEVTYPE_HAL, PLAT_FMT_X8R8G8B8, PLAT_FMT_A8R8G8B8), PLAT_FMT_D24X8);
  // The display offers the hardware type alone, so no format fits the reference device and the
  // answer is unknown rather than fatal.
  EXPECT_EQ(ChooseDepthFormat(0, PLAT_DEVTYPE_REF, PLAT_FMT_X8R8G8B8, PLAT_FMT_A8R8G8B8), PLAT_FMT_UNKNOWN);
}

TEST_F(AdapterListTest, NoDepthFormatForTheWindowedChoiceIsFatal) {
  SPlatDisplay d = Display("A", Mode(1024, 768, 60), kCommonModes);
  d.depthFormats = {PLAT_FMT_D16};
  Enumerate({d});
  // Listing the modes succeeds with D16 alone; it is the choice that ends the process. Each exit
  // happens in a child process, so the second check can use the same list.
  EXPECT_EXIT(ChooseWindowedMode(), testing::ExitedWithCode(1),
              "Ostrel_src.Ostrel:565> Failed to find suitable depth buffer format");
  EXPECT_EXIT(ChooseFullscreenMode(), testing::ExitedWithCode(1),
              "Ostrel_src.Ostrel:649> Failed to find suitable depth buffer format");
}

// Device creation tries the vertex-processing kinds and multisample types in a
// fixed order; the filter refuses every attempt and records it.
struct SAttemptCase {
  const char* name;
  int multisample;
  // Below 1.1 the hardware kinds are left out and software vertex processing alone is tried.
  uint32_t vertexShaderVersion;
  std::vector<uint32_t> behaviors;               // per kind, without the multithreaded flag
  std::vector<PLAT_MULTISAMPLE_TYPE> perKind;    // the multisample types tried within a kind
};
void PrintTo(const SAttemptCase& c, std::ostream* os) { *os << c.name; }


class AttemptTest : public AdapterListTest, public testing::WithParamInterface<SAttemptCase> {};

TEST_P(AttemptTest, TriesKindsAndSampleCountsInOrder) {
  const SAttemptCase& c = GetParam();
  SPlatDisplay d = Display("A", Mode(1024, 768, 60), kCommonModes);
  // Set before Enumerate, which hands the display over to the platform layer.
  d.vertexShaderVersion = c.vertexShaderVersion;
  Enumerate({d});
  ChooseWindowedMode();
  ChooseFullscreenMode();
  g_Engine.bWindowed = true;
  g_Engine.iMultisample = c.multisample;
  std::vector<SPlatCreateAttempt> attempts;
  Plat_SetCreateDeviceFilter([&](const SPlatCreateAttempt& a) {
    attempts.push_back(a);
    // Refusing each attempt makes the engine go through its whole sequence; accepting one would
    // end it there.
    return false;
  });
  Ostrel_CreateDevice();
  EXPECT_EQ(g_Engine.pDevice, nullptr);
  EXPECT_EQ(g_iTimerPauseCount, 1);  // paused and resumed once around the attempts
  // Stops the test on a wrong count, because the loops below index attempts without a check. Four
  // kinds with five sample types make 20.
  ASSERT_EQ(attempts.size(), c.behaviors.size() * c.perKind.size());
  size_t i = 0;
  // The sample types run within a kind, so with five of them attempts[5] is the first one of the
  // second kind.
  for (uint32_t behavior : c.behaviors) {
    for (PLAT_MULTISAMPLE_TYPE type : c.perKind) {
      EXPECT_EQ(attempts[i].behavior, behavior | PLAT_CREATE_MULTITHREADED) << i;
      EXPECT_EQ(attempts[i].multisample, type) << i;
      EXPECT_TRUE(attempts[i].windowed);
      ++i;
    }
  }
}

const std::vector<uint32_t> kAllKinds = {
    PLAT_CREATE_SOFTWARE_VERTEXPROCESSING, PLAT_CREATE_HARDWARE_VERTEXPROCESSING | PLAT_CREATE_PUREDEVICE,
    PLAT_CREATE_HARDWARE_VERTEXPROCESSING, PLAT_CREATE_MIXED_VERTEXPROCESSING};

// A request for 4 goes down through 3 and 2 to none, and none is tried a second time. A request
// for 2 ends the same way, while 1 counts as none from the start and is tried once.
INSTANTIATE_TEST_SUITE_P(
    Order, AttemptTest,
    testing::Values(
        SAttemptCase{"FourSamplesStepDownToNoneTwice", 4, PLAT_VS_VERSION(1, 1), kAllKinds,
                     {PLAT_MULTISAMPLE_4_SAMPLES, PLAT_MULTISAMPLE_3_SAMPLES, PLAT_MULTISAMPLE_2_SAMPLES,
                      PLAT_MULTISAMPLE_NONE, PLAT_MULTISAMPLE_NONE}},
        SAttemptCase{"OneSampleMeansNone", 1, PLAT_VS_VERSION(1, 1), kAllKinds, {PLAT_MULTISAMPLE_NONE}},
        SAttemptCase{"WithoutVertexShadersOnlySoftware", 2, PLAT_VS_VERSION(1, 0),
                     {PLAT_CREATE_SOFTWARE_VERTEXPROCESSING},
                     {PLAT_MULTISAMPLE_2_SAMPLES, PLAT_MULTISAMPLE_NONE, PLAT_MULTISAMPLE_NONE}}),
    [](const testing::TestParamInfo<SAttemptCase>& info) { return std::string(info.param.name); });

// The count is held between 0 and 8: 12 gives 8, -3 gives 0 and a number too large for an integer
// gives 8. The blank before the number is optional, and a missing line, switch or number gives 0.
TEST(MultisampleSwitch, ReadsTheCountAfterTheSwitch) {
  struct {
    const char* line;
    int count;
  } const cases[] = {
      {nullptr, 0},          {"", 0},
      {"-multisample 12", 8}, {"-multisample -3", 0},
      {"-multisample 4", 4},  {"-multisample4", 4},
      {"-window -multisample   2 -x", 2}, {"-multisample", 0},
      {"-multisample x", 0},  {"-multisample 99999999999999999999", 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ostrel_ReadMultisampleCount(c.line), c.count) << (c.line ? c.line : "(null)");
}

}  // namespace
