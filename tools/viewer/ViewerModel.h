// The viewer's "model" mode: one model from a ".bmo" file drawn in its rest pose.
#pragma once
#include <memory>
#include <string>

#include "tools/viewer/Viewer.h"

class CModel;

// Reads "<name>.bmo" through the model cache with the material folder set to the
// model's folder + "Materials\" and the texture folder to the model's folder +
// "Textures\", both put back afterwards.
CModel* LoadViewerModel(const std::string& name);
// Draws every mesh of the model in its rest pose (bones at identity) under a fixed
// light, through the material batch. Meshes of more than four bones are skipped.
void DrawModelAtRest(CModel* model, const QMatrix& objectToClip);

std::unique_ptr<CViewerScene> OpenViewerModel(const std::string& argument);
