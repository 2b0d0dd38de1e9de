// The scene objects' answers to the mode lists. The render objects (CObj) come with
// the scene layer; until it is part of the game no CObj can be made, and these read
// nothing.
#include "game/CMiniGame.h"

#include "Ostrel_src/Ostrel_Error.h"

namespace {
[[noreturn]] void SceneObjectsMissing() {
  OSTREL_FATAL_AT(__FILE__, __LINE__, "Scene objects (CObj) are not part of this build yet");
}
}  // namespace

const char* SSceneObjectReader::GetName(const CObj*) { SceneObjectsMissing(); }

const char* SSceneObjectReader::GetInstanceName(const CObj*) { SceneObjectsMissing(); }

bool SSceneObjectReader::IsRendered(const CObj*) { SceneObjectsMissing(); }
