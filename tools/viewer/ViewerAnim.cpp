// The "anim" mode: a model instance plays the animation, looped, from the given
// time on; the window shows it moving, a PNG shows the pose at that time.
#include "tools/viewer/ViewerAnim.h"

#include <cstdio>
#include <cstdlib>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "tools/viewer/ViewerModel.h"

bool ParseViewerAnimArgument(const std::string& argument, std::string* model, std::string* animation, float* seconds) {
  size_t first = argument.find(',');
  if (first == std::string::npos || first == 0)
    return false;
  size_t second = argument.find(',', first + 1);
  *model = argument.substr(0, first);
  *animation = argument.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  *seconds = 0;
  if (animation->empty())
    return false;
  if (second != std::string::npos) {
    const char* text = argument.c_str() + second + 1;
    char* end = nullptr;
    *seconds = std::strtof(text, &end);
    if (end == text || *end != '\0' || !(*seconds >= 0))
      return false;
  }
  return true;
}

namespace {

class CAnimScene : public CViewerScene {
 public:
  CAnimScene(CModel* model, const std::string& animation, float seconds)
      : m_pModel(model), m_animator(animation.c_str()), m_instance(model), m_fSeconds(seconds) {
    m_fStart = g_fGameTime;
    m_instance.AddTrack(&m_animator, 0, 1, true, PLAY_FORWARD);
  }
  ~CAnimScene() override { g_pModelManager->ReleaseModel(m_pModel); }

  void GetBounds(QVec3* centre, float* radius) const override { GetViewerModelBounds(m_pModel, centre, radius); }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // The track's clock reads the game time; no fades, so no frame step.
    g_fFrameTime = 0;
    g_fGameTime = m_fStart + m_fSeconds + static_cast<float>(timeMs) / 1000.0f;
    SetViewerLights();
    m_instance.Draw(&viewProjection, nullptr, true);
  }

 private:
  CModel* m_pModel;
  CAnimator_Keyframed m_animator;
  CModelInstance m_instance;
  float m_fStart = 0;
  float m_fSeconds;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerAnim(const std::string& argument) {
  std::string model, animation;
  float seconds = 0;
  if (!ParseViewerAnimArgument(argument, &model, &animation, &seconds)) {
    std::fprintf(stderr, "anim: expected MODEL,ANIMATION[,SECONDS], got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  return std::make_unique<CAnimScene>(LoadViewerModel(model), animation, seconds);
}
