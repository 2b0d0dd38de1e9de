// The viewer's engine set-up, camera, frame and command line.
#include "tools/viewer/Viewer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "game/GameServices.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/win/PlatTime.h"
#include "platform/win/PlatWindow.h"
#include "resources/xml.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"

// Starts and stops the engine for a viewer session, reads the command line and draws a scene
// either once into a PNG or repeatedly in a window. RunViewer looks the mode up, lets it open a
// scene and takes one of the two paths. Both go through DrawFrame, which asks the scene for its
// bounding sphere, builds the camera from it and hands the scene the resulting matrix. A
// CViewerEngine must exist before a scene is opened or drawn, because the work runs through the
// globals it sets, and scenes must be gone before it is destroyed.
CViewerEngine::CViewerEngine() {
  g_Engine.bWindowed = true;
  Ostrel_Init();
  Ostrel_SetFramePacing(false);  // pictures, not a running game: no need to wait
  Plat_ShowWindow(g_Engine.hWnd, PLAT_SW_SHOW);
  Ostrel_PumpMessages();
  g_pFileOpener = new CFileOpener(GetDataFolder());
  g_pVertexShaderManager = new CVertexShaderManager;
  g_pSpriteView = new CSpriteView;
  g_pTextureManager = new CTextureManager("");
  g_pShaderManager = new CShaderManager("Materials\\");
  g_pShaderManager->SetFolderInKey(true);
  g_pModelManager = new CModelManager("");
  // Resource lists name sounds too; without an audio device they stay silent.
  g_pSoundManager = new CExtSoundManager("");
  // The XML name characters are read when a mode first reads a list: a folder
  // with models only needs no "validchars.dat".
  ForgetXMLNameChars();
}

// Deletes the managers in the reverse order of their creation, while the engine still runs, and
// nulls each global so that no stale pointer stays behind.
CViewerEngine::~CViewerEngine() {
  delete g_pSoundManager;
  g_pSoundManager = nullptr;
  delete g_pModelManager;
  g_pModelManager = nullptr;
  delete g_pShaderManager;
  g_pShaderManager = nullptr;
  delete g_pTextureManager;
  g_pTextureManager = nullptr;
  delete g_pSpriteView;
  g_pSpriteView = nullptr;
  delete g_pVertexShaderManager;
  g_pVertexShaderManager = nullptr;
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
  ForgetXMLNameChars();
  Ostrel_Shutdown();
  if (g_Engine.hWnd)
    Plat_DestroyWindow(g_Engine.hWnd);
}

// The distances scale with the radius, so small and large content fill the picture alike. With
// radius 1 and yaw 0 the eye sits 2.8 in front on the -y side and 0.98 up, with the clip planes at
// 0.14 and 28. The radius must be above 0, or the eye falls onto the centre.
QMatrix ViewerCamera(const QVec3& centre, float radius, float yaw) {
  float distance = radius * 2.8f;
  // The world has z up; the camera starts on the -y side, a little above.
  QVec3 eye(centre.x + std::sin(yaw) * distance, centre.y - std::cos(yaw) * distance, centre.z + distance * 0.35f);
  QVec3 up(0, 0, 1);
  QMatrix view, projection, out;
  MatrixLookAtLH(&view, &eye, &centre, &up);
  // The 4:3 aspect matches the 800 x 600 viewport set in DrawFrame; change both together.
  MatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, distance * 0.05f, distance * 10.0f);
  MatrixMultiply(&out, &view, &projection);
  return out;
}

namespace {

// Clears the back buffer and draws the scene with depth testing in the usual
// near-is-smaller sense.
void DrawFrame(CViewerScene& scene, float yaw, uint32_t timeMs) {
  CPlatDevice* device = g_Engine.pDevice;
  PLAT_VIEWPORT viewport{0, 0, 800, 600, 0, 1};
  device->SetViewport(&viewport);
  // Depth is cleared to 1, the far end, so the first surface drawn at a pixel passes the
  // less-or-equal test.
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF303840u, 1.0f, 0);
  // Render states persist on the device, so they are set anew on every frame in case the last draw
  // left others.
  device->SetRenderState(PLAT_RS_ZENABLE, 1);
  device->SetRenderState(PLAT_RS_ZWRITEENABLE, 1);
  device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_LESSEQUAL);
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 0);
  QVec3 centre;
  float radius;
  scene.GetBounds(&centre, &radius);
  scene.Draw(ViewerCamera(centre, radius, yaw), timeMs);
}

}  // namespace

std::vector<uint32_t> RenderViewerFrame(CViewerScene& scene, float yaw, uint32_t timeMs, unsigned* width,
                                        unsigned* height) {
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  // A refused frame gives an empty vector and a size of 0 x 0, which RunViewer tests for.
  if (!Ostrel_FrameStart())
    return pixels;
  DrawFrame(scene, yaw, timeMs);
  // Read before Ostrel_FrameFinish, while the back buffer still holds the frame just drawn.
  g_Engine.pDevice->ReadBackBuffer(&pixels, width, height);
  Ostrel_FrameFinish();
  return pixels;
}

int RunViewer(const SViewerOptions& options) {
  const SViewerMode* mode = FindViewerMode(options.mode);
  if (!mode) {
    std::fprintf(stderr, "qw_viewer: unknown mode \"%s\"\n%s", options.mode.c_str(), ViewerUsage().c_str());
    return 1;
  }
  // The mode's open function prints its own reason for a null scene, so nothing more is printed
  // here.
  std::unique_ptr<CViewerScene> scene = mode->open(options.argument);
  if (!scene)
    return 1;
  if (!options.png.empty()) {
    SArgbImage image;
    // The PNG shows time 0 at exactly the given yaw, so the picture does not depend on the clock.
    image.pixels = RenderViewerFrame(*scene, options.yaw, 0, &image.width, &image.height);
    if (image.pixels.empty()) {
      std::fprintf(stderr, "qw_viewer: the frame could not be drawn\n");
      return 1;
    }
    if (!WriteGameFile(".", options.png, WritePng(image, false))) {
      std::fprintf(stderr, "qw_viewer: cannot write %s\n", options.png.c_str());
      return 1;
    }
    return 0;
  }
  // A window: the camera turns once every twelve seconds.
  uint32_t start = Plat_TimeGetTime();
  // The count covers passes of the loop, including those where no frame could be started and the
  // loop only slept.
  for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    if (!Ostrel_PumpMessages())
      break;
    // The unsigned difference stays right when the millisecond clock wraps around.
    uint32_t now = Plat_TimeGetTime() - start;
    if (Ostrel_FrameStart()) {
      // The turn starts at the given yaw; after 3000 ms it has added 1.57 radians, a quarter turn.
      DrawFrame(*scene, options.yaw + float(now) * (6.2831853f / 12000.0f), now);
      Ostrel_FrameFinish();
    } else {
      Plat_Sleep(10);
    }
  }
  return 0;
}

std::string ViewerUsage() {
  std::string text =
      "usage: qw_viewer [--png FILE] [--yaw RADIANS] [--frames N] MODE ARGUMENT\n"
      "Run in a game folder. Without --png the content turns in a window.\nModes:\n";
  for (const SViewerMode& mode : ViewerModes())
    text += std::string("  ") + mode.name + ": " + mode.usage + "\n";
  return text;
}

// Options may stand before, between or after the two words. On failure *options may already hold
// the values read so far.
bool ParseViewerArgs(const std::vector<std::string>& args, SViewerOptions* options, std::string* error) {
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool takesValue = a == "--png" || a == "--yaw" || a == "--frames";
    // Checked once for the three options, so that the ++i below stays inside args. The value is
    // taken as it stands, so "--yaw -1.5" works.
    if (takesValue && i + 1 >= args.size()) {
      *error = a + " needs a value";
      return false;
    }
    if (a == "--png") {
      options->png = args[++i];
    } else if (a == "--yaw") {
      char* end = nullptr;
      options->yaw = std::strtof(args[++i].c_str(), &end);
      // strtof stops at the first character it cannot use; "0.5x" leaves "x" and is refused.
      if (!end || *end) {
        *error = "--yaw takes a number";
        return false;
      }
    } else if (a == "--frames") {
      char* end = nullptr;
      long n = std::strtol(args[++i].c_str(), &end, 10);
      // The upper limit also keeps the cast to int below from losing anything.
      if (!end || *end || n < 0 || n > 1000000) {
        *error = "--frames takes a count";
        return false;
      }
      options->frames = int(n);
    } else if (a.size() > 1 && a[0] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      // A lone "-" lands here too, because an option needs more than one character.
      words.push_back(a);
    }
  }
  if (words.size() != 2) {
    *error = "a mode and its argument are needed";
    return false;
  }
  options->mode = words[0];
  options->argument = words[1];
  return true;
}
