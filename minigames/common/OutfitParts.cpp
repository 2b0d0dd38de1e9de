// Luna's outfit parts in a mini-game.
#include "minigames/common/OutfitParts.h"

#include <string>

#include "Ostrel_src/Ostrel_Error.h"

// Builds the animated models of an outfit and places such models in the scene. LoadOutfitParts
// first gets all file names and only then makes the objects, so a failed read stops before the
// first one exists; PlaceLunaObject is then meant for one object at a time.
void LoadOutfitParts(const char* name, CAnimatedObj* (&parts)[kClothModelParts], bool noMipFilter,
                     const char* file, int line) {
  std::string files[kClothModelParts];
  std::string problem;
  if (!ReadClothModelFiles(files, &problem)) {
    // An empty problem text means the reader gave no reason, so the message goes without one.
    if (problem.empty())
      OSTREL_FATAL_AT(file, line, "Could not load girl models");
    OSTREL_FATAL_AT(file, line, "Could not load girl models: %s", problem.c_str());
  }
  for (int i = 0; i < kClothModelParts; ++i) {
    // The slots are overwritten without a delete, so they should own nothing on entry.
    parts[i] = new CAnimatedObj(name, files[i].c_str(), false);
    parts[i]->m_bNoMipFilter = noMipFilter;
  }
}

void PlaceLunaObject(CAnimatedObj* object, const QVec3& position, const QMatrix& rotation, const QMatrix* viewProj,
                     CLightPair* lights) {
  object->SetPosition(position);
  object->SetRotation(rotation);
  object->SetViewProjection(viewProj, lights);
}
