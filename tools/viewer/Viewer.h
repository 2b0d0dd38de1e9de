// qw_viewer: a developer's tool that opens a game folder (the working directory),
// starts the engine there and shows one piece of content, either in a window with
// a camera turning around it or as one frame written to a PNG file. Tests that
// compare pictures call it as a library.
//
// What can be shown is a table of modes (ViewerModes.cpp). A mode turns its
// argument into a scene; each kind of content keeps its mode in its own file and
// adds one line to the table.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

// What a mode shows. The viewer owns the camera and the frame; the scene draws.
class CViewerScene {
 public:
  virtual ~CViewerScene() = default;
  // The sphere the camera keeps in view.
  virtual void GetBounds(QVec3* centre, float* radius) const = 0;
  // Draws the content with the camera's world-to-clip matrix, `timeMs` after the
  // scene opened.
  virtual void Draw(const QMatrix& viewProjection, uint32_t timeMs) = 0;
};

struct SViewerMode {
  const char* name;
  const char* usage;  // what the argument is
  // The scene for the argument, or null after printing why.
  std::unique_ptr<CViewerScene> (*open)(const std::string& argument);
};

// The mode of that name, or null.
const SViewerMode* FindViewerMode(const std::string& name);
// Every mode, for the usage text.
const std::vector<SViewerMode>& ViewerModes();

struct SViewerOptions {
  std::string mode = "model";
  std::string argument;  // given to the mode
  std::string png;       // write one frame to this file; empty: show a window
  float yaw = 0.6f;      // camera angle around the content (radians) for the PNG
  int frames = 0;        // window: close after this many frames; 0: when closed
};

// Reads "qw_viewer [--png FILE] [--yaw RADIANS] [--frames N] MODE ARGUMENT".
// False with the reason in *error for a command line it does not understand.
bool ParseViewerArgs(const std::vector<std::string>& args, SViewerOptions* options, std::string* error);
std::string ViewerUsage();

// The engine started in the working directory as the game starts it, with the
// managers content needs (vertex shaders, sprite view, textures, materials,
// models) and the file opener on the data folder; everything stopped again when
// it goes.
class CViewerEngine {
 public:
  CViewerEngine();
  ~CViewerEngine();
  CViewerEngine(const CViewerEngine&) = delete;
  CViewerEngine& operator=(const CViewerEngine&) = delete;
};

// A camera at `yaw` about the vertical (z) axis of the bounding sphere, a little
// above it, looking at its centre.
QMatrix ViewerCamera(const QVec3& centre, float radius, float yaw);
// Draws one frame of the scene into the back buffer and returns its pixels
// (800 x 600, top row first, 0xAARRGGBB).
std::vector<uint32_t> RenderViewerFrame(CViewerScene& scene, float yaw, uint32_t timeMs, unsigned* width,
                                        unsigned* height);
// Runs the viewer with an engine already started; 0 on success, 1 on failure.
int RunViewer(const SViewerOptions& options);
