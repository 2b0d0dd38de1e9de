// CreateModelObj: the class of a model's render object follows its resource.
#include "world/modelobj.h"

#include <gtest/gtest.h>

#include <memory>

#include "scene/animatedobj.h"
#include "scene/staticobj.h"
#include "support/ResourceWorld.h"

namespace {

class ModelObj : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    Model("Props", "Crate.bmo");
    List("res.xml", {{"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}},
                     {"Model", "figure", "Props\\Crate.bmo", {{"Static", "false"}}}});
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  }
};

TEST_F(ModelObj, TheResourceDecidesTheClass) {
  std::unique_ptr<CObj> crate(CreateModelObj("lid", "crate", true));
  ASSERT_NE(dynamic_cast<CStaticObj*>(crate.get()), nullptr);
  EXPECT_TRUE(crate->m_bStatic);
  EXPECT_EQ(crate->m_strName, "lid");
  EXPECT_EQ(crate->m_strInstanceName, "");
  std::unique_ptr<CObj> figure(CreateModelObj("figure", "figure", true));
  ASSERT_NE(dynamic_cast<CAnimatedObj*>(figure.get()), nullptr);
  EXPECT_FALSE(figure->m_bStatic);
  EXPECT_EQ(CreateModelObj("ghost", "ghost", true), nullptr);
  // Without the lookup the model file is read directly, always as an animated object.
  std::unique_ptr<CObj> direct(CreateModelObj("file", "Props\\Crate", false));
  ASSERT_NE(dynamic_cast<CAnimatedObj*>(direct.get()), nullptr);
  EXPECT_FALSE(direct->m_bStatic);
}

}  // namespace
