// Paused animation tracks by resource name.
#include "world/animtracks.h"

#include <cstring>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"

namespace {
const char kFile[] = "animtracks";
constexpr size_t kMaxName = 31;
}  // namespace

std::string AnimNameFromPath(const char* path) {
  // The folder goes before the dot is searched, so a dot in a folder name does no harm. The cut to
  // 31 characters comes last and does not count the extension.
  const char* slash = std::strrchr(path, '\\');
  std::string name = slash ? slash + 1 : path;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    name.resize(dot);
  if (name.size() > kMaxName)
    name.resize(kMaxName);
  return name;
}

CAnimator* AddPausedAnimTrack(CModelInstance* model, const char* path, int loop) {
  const std::string name = AnimNameFromPath(path);
  CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name.c_str());
  // The lines below use `res` unchecked and rely on the fatal error not returning.
  if (!res || !res->m_pAnimator)
    OSTREL_FATAL_AT(kFile, __LINE__, "Could not find animation %s", name.c_str());
  CAnimator* animator = res->m_pAnimator;
  const bool repeat = loop == ANIM_LOOP_FROM_RESOURCE ? res->m_bRepeat : loop != 0;
  model->AddTrack(animator, 1, 1, repeat, PLAY_FORWARD);
  model->SetPaused(animator, true);
  return animator;
}

CAnimator* AddNamedAnimTrack(CModelInstance* model, const char* prefix, const char* name, int loop) {
  // The joined name is trimmed like a path: "luna" and "walk.ban" look up "luna_walk".
  const std::string full = std::string(prefix) + "_" + name;
  return AddPausedAnimTrack(model, full.c_str(), loop);
}
