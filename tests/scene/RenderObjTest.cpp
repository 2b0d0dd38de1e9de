// The render-object tree without a device: distance properties, the alpha fade,
// the two-model cross-fade, colours, controllers and sort keys.
#include "scene/obj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/CFrameTime.h"
#include "scene/controller.h"
#include "scene/property.h"

namespace {

// A leaf with a plain position and no model.
class CPointObj : public CDoubleAlphaObj {
 public:
  explicit CPointObj(QVec3 position = {}) : CDoubleAlphaObj("point", true), m_vPos(position) {}
  // The object's own alpha goes into the key, so a fading object moves from the opaque to the
  // translucent range.
  int GetSortKey(float d, float minimum, float maximum) override { return ComputeSortKey(d, minimum, maximum, m_uAlpha); }
  float GetDistanceSq(const QVec3& eye) override {
    const QVec3 d = m_vPos - eye;
    return Vec3LengthSq(&d);
  }
  void Render(CRenderer*) override {}
  QVec3* GetPosition(QVec3* out) override {
    *out = m_vPos;
    return out;
  }
  // With no rotation, the bounding centre is simply added to the position.
  QMatrix* GetRotation(QMatrix* out) override { return MatrixIdentity(out); }
  QVec3 m_vPos;
};

// Returns a heap-allocated set. The tests pass it to SetPropertySet and do not delete it, so the
// object is expected to take ownership.
CPropertySet* PropsRenderObj(std::initializer_list<std::pair<const char*, const char*>> entries) {
  auto* set = new CPropertySet;
  for (const auto& e : entries)
    set->Add(e.first, e.second);
  return set;
}

// Alpha runs from 0 to 128 here, not 255. A new object is fully opaque on its main model, with the
// far model hidden.
TEST(RenderObj, ConstructionDefaults) {
  CPointObj o;
  EXPECT_EQ(o.GetRendererIndex(), 1);
  EXPECT_EQ(o.m_iSortKey, -1);
  EXPECT_EQ(o.m_uAlpha, 128);
  EXPECT_EQ(o.m_uMainAlpha, 128);
  EXPECT_EQ(o.m_uFarAlpha, 0);
  EXPECT_FLOAT_EQ(o.GetColor()[1], 128);
  EXPECT_TRUE(o.m_bStatic);
  EXPECT_EQ(o.GetPropertySet(), nullptr);
}

TEST(RenderObj, DistanceAndColourProperties) {
  // Missing distances are derived in a chain: StartFade is 0.9 of VisibleDistance, EndChange 0.9
  // and StartChange 0.8 of StartFade. So 2000 gives 1800, 1620 and 1440, and a given StartFade of
  // 1000 gives 900 and 800. Colours are halved, and a set without ObjectColor counts as 255, hence
  // 127.5.
  struct Case {
    const char* what;
    std::initializer_list<std::pair<const char*, const char*>> props;
    float visible, startFade, endChange, startChange;
    float colour[3];
  } cases[] = {
      {"none", {}, 2000, 1800, 1620, 1440, {127.5f, 127.5f, 127.5f}},
      {"only StartFade", {{"StartFade", "1000"}}, 2000, 1000, 900, 800, {127.5f, 127.5f, 127.5f}},
      {"all four", {{"VisibleDistance", "50"}, {"StartFade", "40"}, {"EndChange", "30"}, {"StartChange", "20"}},
       50, 40, 30, 20, {127.5f, 127.5f, 127.5f}},
      {"colour", {{"ObjectColor", "256 128 0"}}, 2000, 1800, 1620, 1440, {128, 64, 0}},
  };
  for (const Case& c : cases) {
    CPointObj o;
    // Attaching the set applies distances and colour at once; no further call is needed before the
    // checks.
    o.SetPropertySet(PropsRenderObj(c.props));
    EXPECT_FLOAT_EQ(o.m_fVisibleDistance, c.visible) << c.what;
    EXPECT_FLOAT_EQ(o.m_fStartFade, c.startFade) << c.what;
    EXPECT_FLOAT_EQ(o.m_fEndChange, c.endChange) << c.what;
    EXPECT_FLOAT_EQ(o.m_fStartChange, c.startChange) << c.what;
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(o.GetColor()[i], c.colour[i]) << c.what;
  }
  // Without a set the colour keeps its construction value of 128, not the 127.5 that an empty set
  // gives.
  CPointObj plain;
  plain.ApplyColorProperty();  // no set: nothing
  EXPECT_FLOAT_EQ(plain.GetColor()[0], 128);
  plain.SetColor(255, 128, 0);  // not halved
  EXPECT_FLOAT_EQ(plain.GetColor()[0], 255);
  EXPECT_FLOAT_EQ(plain.GetColor()[2], 0);
}

// Inside the fade band alpha is 128 x (2000 - d) / 200, rounded down: 1900 gives 64 and 1950 gives
// 32. At 1999 it is 0.64, so alpha is 0 although the object still counts as visible; visibility
// ends at exactly 2000.
TEST(RenderObj, FadeByDistance) {
  // Visible 2000, fade from 1800; the bounding centre is 10 above the position.
  struct Case {
    float distance;
    bool visible;
    int alpha;
  } cases[] = {
      {0, true, 128},     {1800, true, 128}, {1900, true, 64},  {1950, true, 32},
      {1999, true, 0},    {2000, false, 0},  {5000, false, 0},
  };
  for (const Case& c : cases) {
    CPointObj o({c.distance, 0, -10});
    // The offset cancels the -10 in the position, so the centre lies exactly c.distance from the
    // eye. Measuring from the position instead would give slightly larger distances.
    o.m_vBoundingCentre = QVec3(0, 0, 10);
    EXPECT_EQ(o.UpdateVisibility(QVec3(0, 0, 0)), c.visible) << c.distance;
    EXPECT_EQ(o.m_uAlpha, c.alpha) << c.distance;
  }
}

TEST(RenderObj, FadeSpecialCases) {
  {  // negative visible distance: always visible, alpha untouched
    CPointObj o({1e6f, 0, 0});
    o.SetPropertySet(PropsRenderObj({{"VisibleDistance", "-1"}}));
    o.SetAlpha(50);
    EXPECT_TRUE(o.UpdateVisibility({}));
    EXPECT_EQ(o.m_uAlpha, 50);
  }
  {  // alpha locked: visibility still answered, alpha kept
    CPointObj o({1900, 0, 0});
    o.SetAlpha(100);
    // At 1900 the fade would give 64, so the 100 that remains shows the lock at work.
    o.m_bAlphaLocked = true;
    EXPECT_TRUE(o.UpdateVisibility({}));
    EXPECT_EQ(o.m_uAlpha, 100);
  }
  {  // StartFade equal to the visible distance: a hard step
    CPointObj o({499, 0, 0});
    // The band between StartFade and VisibleDistance has no width, so there is no ramp: 499 gives
    // 128 and 500 gives 0.
    o.SetPropertySet(PropsRenderObj({{"VisibleDistance", "500"}, {"StartFade", "500"}}));
    EXPECT_TRUE(o.UpdateVisibility({}));
    EXPECT_EQ(o.m_uAlpha, 128);
    o.m_vPos = QVec3(500, 0, 0);
    EXPECT_FALSE(o.UpdateVisibility({}));
    EXPECT_EQ(o.m_uAlpha, 0);
  }
  {  // advanced visibility: the sector distance, fading from 0.9 of it
    CPointObj o({0, 95, 0});
    // The sector reaches 100 and fades from 90, so at 95 alpha is 128 x 5 / 10 = 64. The default
    // distances would have left it at 128.
    o.SetPropertySet(PropsRenderObj({{"Visibility", "0 100"}}));
    EXPECT_TRUE(o.m_AdvancedVisibility.IsEnabled());
    EXPECT_TRUE(o.UpdateVisibility({}));
    EXPECT_NEAR(o.m_uAlpha, 64, 1);
  }
  CPointObj o;
  // SetAlpha caps its argument at 128.
  o.SetAlpha(200);
  EXPECT_EQ(o.m_uAlpha, 128);
}

TEST(RenderObj, CrossFadeBetweenMainAndFarModel) {
  // Defaults: main up to 1440, far from 1620, the band in squared distance.
  const float sc = 1440 * 1440, ec = 1620 * 1620;
  // In the band the main model fades as 128 x (ec - d x d) / (ec - sc), while the far model is
  // already drawn at the full object alpha. The middle in squared distance is about 1532.6, not
  // 1530, and gives 64. Up to 1440 the far alpha is 0; from 1620 on the main alpha is 0.
  struct Case {
    float distance;
    int main, far;
  } cases[] = {
      {1000, 128, 0},
      {1440, 128, 0},
      {std::sqrt((sc + ec) / 2), 64, 128},
      {1620, 0, 128},
      {1900, 0, 64},  // the whole object fading: far model at the object alpha
  };
  for (const Case& c : cases) {
    CPointObj o({0, c.distance, 0});
    // Set by hand, because these objects have no models; without it no cross-fade takes place.
    o.m_bHasAlternative = true;
    o.UpdateVisibility({});
    EXPECT_NEAR(o.m_uMainAlpha, c.main, 1) << c.distance;
    EXPECT_EQ(o.m_uFarAlpha, c.far) << c.distance;
  }
  // Without an alternative the main alpha follows the alpha and the far alpha stays.
  CPointObj single({0, 1900, 0});
  // The 7 is a marker that no fade would produce here, so finding it again proves the field was
  // not written.
  single.m_uFarAlpha = 7;
  single.UpdateVisibility({});
  EXPECT_EQ(single.m_uMainAlpha, 64);
  EXPECT_EQ(single.m_uFarAlpha, 7);
  // Out of sight: main alpha = alpha (0), far alpha left as it was.
  CPointObj gone({0, 3000, 0});
  gone.m_bHasAlternative = true;
  gone.m_uFarAlpha = 9;
  EXPECT_FALSE(gone.UpdateVisibility({}));
  EXPECT_EQ(gone.m_uMainAlpha, 0);
  EXPECT_EQ(gone.m_uFarAlpha, 9);
}

class CCountingController : public CController {
 public:
  // The count lives outside the controller, so a destructor call can still be seen after the
  // object is gone.
  explicit CCountingController(int* destroyed) : m_pDestroyed(destroyed) {}
  ~CCountingController() override { ++*m_pDestroyed; }
  void Update(CObj* object, CFrameTime* frameTime) override {
    m_pLastObject = object;
    m_pLastTime = frameTime;
    ++m_iCalls;
  }
  int* m_pDestroyed;
  CObj* m_pLastObject = nullptr;
  CFrameTime* m_pLastTime = nullptr;
  int m_iCalls = 0;
};

TEST(RenderObj, ControllerDrivesUpdateAndOutlivesTheObject) {
  CFrameTime time{1.5f, 0.02f};
  int destroyed = 0;
  // The controller is on the stack, so an object that deleted it would be freeing memory it does
  // not own. The count checked after the inner scope must still be 0.
  CCountingController controller(&destroyed);
  {
    CPointObj o;
    o.Update(&time);  // no controller: nothing
    o.m_pController = &controller;
    o.Update(&time);
    EXPECT_EQ(controller.m_iCalls, 1);
    EXPECT_EQ(controller.m_pLastObject, &o);
    EXPECT_EQ(controller.m_pLastTime, &time);
  }
  EXPECT_EQ(destroyed, 0);
}

TEST(RenderObj, SortKeys) {
  // The key is a base plus 999999 x (d - minimum) / (maximum - minimum). The base is 3000000 for
  // alpha 128 and 1000000 below that, so the two ranges never overlap. For 100 between 1 and 400
  // the fraction is 99 / 399, giving about 3248120. When minimum equals maximum there is no span
  // to divide by, and the key is the bare base.
  struct Case {
    const char* what;
    float d, minimum, maximum;
    uint8_t alpha;
    int want;
  } cases[] = {
      {"farthest opaque", 400, 1, 400, 128, 3999999},
      {"nearer opaque", 100, 1, 400, 128, 3000000 + int(99.0 / 399.0 * 999999)},
      {"nearest opaque", 1, 1, 400, 128, 3000000},
      {"alpha 127 is translucent", 400, 1, 400, 127, 1999999},
      {"translucent nearest", 1, 1, 400, 0, 1000000},
      {"one distance for the whole frame", 5, 5, 5, 128, 3000000},
      {"one distance, translucent", 5, 5, 5, 64, 1000000},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ComputeSortKey(c.d, c.minimum, c.maximum, c.alpha), c.want, 1) << c.what;
}

}  // namespace
