// The viewer's "model" mode: one model from a ".bmo" file drawn in its rest pose.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

class CModel;

// Reads "<name>.bmo" through the model cache as model resources do: materials from
// the model's folder + "Materials\", textures from its folder + "Textures\", both
// folders reset afterwards.
CModel* LoadViewerModel(const std::string& name);
// The viewer's fixed light (c36..c40): one light from above and in front, grey ambient.
void SetViewerLights();
// The sphere around the model's box (unit sphere at the origin for an empty model).
void GetViewerModelBounds(const CModel* model, QVec3* centre, float* radius);
// Draws every mesh of the model in its rest pose (bones at identity) under a fixed
// light, through the material batch. Meshes of more than four bones are skipped.
void DrawModelAtRest(CModel* model, const QMatrix& objectToClip);

std::unique_ptr<CViewerScene> OpenViewerModel(const std::string& argument);
