// The "anim" mode: a model instance plays the animation, looped, from the given
// time on; the window shows it moving, a PNG shows the pose at that time.
#include "tools/viewer/ViewerAnim.h"

#include <cstdio>
#include <cstdlib>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "tools/viewer/ViewerModel.h"

// Plays a keyframe animation on a model instance, with the pair taken either from two files or by
// name from a resource list. Each open function parses its argument, gets the model and animator
// and wraps them in a scene that keeps them alive. That scene passes GetBounds and Draw on to an
// inner CAnimScene, which moves the animation by setting the global game time before it draws. The
// model manager must outlast a file scene, whose destructor releases the model through it.
bool ParseViewerAnimArgument(const std::string& argument, std::string* model, std::string* animation, float* seconds) {
  size_t first = argument.find(',');
  if (first == std::string::npos || first == 0)
    return false;
  // For "hero,walk.ban,1.5" the commas are at 4 and 13, so the animation is the 8 characters from
  // 5 on. Without a second comma it runs to the end and the time stays 0.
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
    // Refuses a missing number, as in "hero,walk.ban,", and any text after it, such as a further
    // comma. The negated comparison turns away NaN as well as negative times.
    if (end == text || *end != '\0' || !(*seconds >= 0))
      return false;
  }
  return true;
}

bool ParseViewerResAnimArgument(const std::string& argument, std::string* list, std::string* model,
                                std::string* animation, float* seconds) {
  // Only the list name is cut off here; the rest has the shape of the "anim" argument and goes to
  // its parser. *list is already written when that parser fails.
  size_t comma = argument.find(',');
  if (comma == std::string::npos || comma == 0)
    return false;
  *list = argument.substr(0, comma);
  return ParseViewerAnimArgument(argument.substr(comma + 1), model, animation, seconds);
}

namespace {

// A model instance playing one animator, looped, from a given time on.
class CAnimScene : public CViewerScene {
 public:
  CAnimScene(CModel* model, CAnimator_Keyframed* animator, float seconds)
      : m_pModel(model), m_instance(model), m_fSeconds(seconds) {
    // Taken once, because Draw overwrites g_fGameTime and needs a fixed base to count from.
    m_fStart = g_fGameTime;
    m_instance.AddTrack(animator, 0, 1, true, PLAY_FORWARD);
  }

  // The sphere comes from the model alone, so the camera does not follow the animation.
  void GetBounds(QVec3* centre, float* radius) const override { GetViewerModelBounds(m_pModel, centre, radius); }

  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override {
    // The track's clock reads the game time; no fades, so no frame step.
    g_fFrameTime = 0;
    // Computed from the base and not added up: with a base of 10, a start time of 1.5 and timeMs
    // 500 it is 12, whatever was drawn before.
    g_fGameTime = m_fStart + m_fSeconds + static_cast<float>(timeMs) / 1000.0f;
    SetViewerLights();
    m_instance.Draw(&viewProjection, nullptr, true);
  }

 private:
  // Not owned; the enclosing scene keeps the model and the animator alive.
  CModel* m_pModel;
  CModelInstance m_instance;
  float m_fStart = 0;
  float m_fSeconds;
};

// The "anim" mode's scene: model and animation read from their files.
class CAnimFileScene : public CViewerScene {
 public:
  CAnimFileScene(CModel* model, const std::string& animation, float seconds)
      : m_pModel(model), m_animator(animation.c_str()), m_scene(model, &m_animator, seconds) {}
  ~CAnimFileScene() override { g_pModelManager->ReleaseModel(m_pModel); }

  void GetBounds(QVec3* centre, float* radius) const override { m_scene.GetBounds(centre, radius); }
  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override { m_scene.Draw(viewProjection, timeMs); }

 private:
  CModel* m_pModel;
  // Must stay declared before m_scene, which is given its address: it is then built first and
  // destroyed last.
  CAnimator_Keyframed m_animator;
  CAnimScene m_scene;
};

// The "resanim" mode's scene: the resource list stays loaded while it is shown.
class CAnimResScene : public CViewerScene {
 public:
  CAnimResScene(std::unique_ptr<CResManager> resources, CModel* model, CAnimator_Keyframed* animator, float seconds)
      : m_pResources(std::move(resources)), m_scene(model, animator, seconds) {}
  ~CAnimResScene() override {
    // Clears the global only if it still points to this scene's manager, since a scene opened
    // later may have set its own. This runs before m_pResources frees the manager.
    if (g_pResManager == m_pResources.get())
      g_pResManager = nullptr;
  }

  void GetBounds(QVec3* centre, float* radius) const override { m_scene.GetBounds(centre, radius); }
  void Draw(const QMatrix& viewProjection, uint32_t timeMs) override { m_scene.Draw(viewProjection, timeMs); }

 private:
  // Declared before m_scene so that the model instance is destroyed while the list's resources are
  // still loaded.
  std::unique_ptr<CResManager> m_pResources;
  CAnimScene m_scene;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerResAnim(const std::string& argument) {
  std::string list, model, animation;
  float seconds = 0;
  if (!ParseViewerResAnimArgument(argument, &list, &model, &animation, &seconds)) {
    std::fprintf(stderr, "resanim: expected LIST,MODEL,ANIMATION[,SECONDS], got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  auto resources = std::make_unique<CResManager>();
  // Set before the lookups, because FindResource is given only a group and a name, not a manager.
  g_pResManager = resources.get();
  resources->LoadList(list.c_str());
  auto* modelRes = FindResource<CModelRes>(CResManager::GROUP_MODEL, model.c_str());
  auto* animRes = FindResource<CAnimRes>(CResManager::GROUP_ANIM, animation.c_str());
  // An entry can be declared and still hold no model or animator, so both levels are tested.
  if (!modelRes || !modelRes->m_pModel || !animRes || !animRes->m_pAnimator) {
    std::fprintf(stderr, "resanim: %s declares no model \"%s\" or no animation \"%s\"\n", list.c_str(),
                 model.c_str(), animation.c_str());
    // The local pointer frees the manager on return, so the global must let go of it first.
    g_pResManager = nullptr;
    return nullptr;
  }
  // The manager object itself stays where it is when its ownership moves, so the model and
  // animator pointers remain valid.
  return std::make_unique<CAnimResScene>(std::move(resources), modelRes->m_pModel, animRes->m_pAnimator, seconds);
}

std::unique_ptr<CViewerScene> OpenViewerAnim(const std::string& argument) {
  std::string model, animation;
  float seconds = 0;
  if (!ParseViewerAnimArgument(argument, &model, &animation, &seconds)) {
    std::fprintf(stderr, "anim: expected MODEL,ANIMATION[,SECONDS], got \"%s\"\n", argument.c_str());
    return nullptr;
  }
  return std::make_unique<CAnimFileScene>(LoadViewerModel(model), animation, seconds);
}
