// The "rivergirl" mode: the composite river girl running a command list.
#include "tools/viewer/ViewerRiverGirl.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatTime.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "world/CCompositeRiverGirl.h"
#include "world/CRiverGirl.h"
#include "tools/viewer/ViewerClockScene.h"

namespace {

// Parses a comma-separated script, plays it on a virtual clock and draws the girl as the script
// leaves her. No resource is loaded until the whole argument has parsed. The scene queues all
// commands in its first Draw and steps the girl in slices of 16 ms until the queue is empty or a
// time limit is reached; later draws only show the result again from the current view. The base
// class is given the resource manager, while the girl is loaded and unloaded here.
const char* const kViewerRiverGirlLists[] = {"World\\Config\\res_luna.xml", "World\\Config\\res_luna_dressed.xml"};
constexpr uint32_t kViewerRiverGirlFrameMs = 16;
constexpr float kLongest = 60;  // a script never runs longer than this

// kind is the letter of the command. a holds its number, or the x of a jump, whose y is in b; 'B'
// leaves both at 0.
struct SCommand {
  char kind;
  float a = 0, b = 0;
};

// False for an empty entry, an unknown letter, a missing number or anything after it. A script of
// nothing but "@3" fails too, as the stop time does not count as a command. stopAt is written only
// when there is an '@', so the caller sets the default first.
bool ParseCommands(const std::string& argument, std::vector<SCommand>* commands, float* stopAt) {
  std::stringstream in(argument);
  std::string token;
  while (std::getline(in, token, ',')) {
    if (token.empty())
      return false;
    SCommand c{token[0]};
    const char* rest = token.c_str() + 1;
    char* end = nullptr;
    switch (c.kind) {
      case 'B':
        if (*rest)
          return false;
        break;
      case 'M': case 'T': case 'F': case 'S': case '@':
        c.a = std::strtof(rest, &end);
        // end == rest means that no number was found, a nonzero *end that something follows it:
        // "M" and "M2x" both fail.
        if (end == rest || *end)
          return false;
        break;
      case 'J':
        // For "J1:2.5" this stops at the colon with a = 1; the second strtof starts behind the
        // colon and gives b = 2.5.
        c.a = std::strtof(rest, &end);
        if (end == rest || *end != ':')
          return false;
        rest = end + 1;
        c.b = std::strtof(rest, &end);
        if (end == rest || *end)
          return false;
        break;
      default:
        return false;
    }
    // The '@' is taken anywhere in the list; with several, the last one counts.
    if (c.kind == '@')
      *stopAt = c.a;
    else
      commands->push_back(c);
  }
  return !commands->empty();
}

class CRiverGirlScene : public CClockedViewerScene {
 public:
  CRiverGirlScene(std::vector<SCommand> commands, float stopAt, std::unique_ptr<CResManager> resources)
      : CClockedViewerScene(std::move(resources)), m_commands(std::move(commands)), m_fStopAt(stopAt) {
    g_fGameTime = Ostrel_GetTime();
    m_girl.Load();
    m_girl.SetPosition(QVec3(0, 0, 0));
    m_lights.Set(QVec3(0, 0, 500), QVec3(255, 255, 255), QVec3(128, 128, 128));
  }
  // Runs before the base class, which was given the resource manager, is destroyed.
  ~CRiverGirlScene() override {
    m_girl.Unload();
  }

  // Read from the model on each call: once the script has played, the sphere lies around the place
  // where she ended.
  void GetBounds(QVec3* centre, float* radius) const override {
    *centre = m_girl.GetModelInstance()->m_vPosition + QVec3(0, 0, 32);
    *radius = 60;
  }

  void Draw(const QMatrix& viewProjection, uint32_t) override {
    if (!m_bPlayed) {
      m_bPlayed = true;
      Play();
    }
    const QVec3 eye = AimCamera(viewProjection);
    ClearZBuffer();
    m_girl.SetViewProj(&m_mViewProjection, &m_lights);
    for (int i = 0; i < CCompositeRiverGirl::kParts; ++i)
      m_girl.GetPart(i)->UpdateVisibility(eye);
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    m_girl.SubmitToRenderer(&renderer);
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    SetZBufferState(true, true);
  }

 private:
  void Play() {
    for (const SCommand& c : m_commands) {
      switch (c.kind) {
        case 'M': m_girl.AddMove(c.a); break;
        case 'T': m_girl.AddTurn(c.a); break;
        case 'J': m_girl.AddJump(QVec3(c.a, c.b, 0)); break;
        case 'B': m_girl.AddBalance(); break;
        case 'F': m_girl.AddFall(c.a); break;
        case 'S':
          // Kept in a member because AddSink takes its address and the command runs only later, in
          // the loop below.
          m_sinkReference = m_girl.GetModelInstance()->m_vPosition + QVec3(0, 0, -60);
          m_girl.AddSink(c.a, &m_sinkReference);
          break;
        default: break;
      }
    }
    const float dt = kViewerRiverGirlFrameMs / 1000.0f;
    // "@0.05" gives four updates, at t = 0, 0.016, 0.032 and 0.048. With a stop time the clock
    // runs on even after the queue is empty; kLongest ends the loop in either case.
    for (float t = 0; t < kLongest && (m_fStopAt >= 0 ? t < m_fStopAt : !m_girl.IsQueueEmpty()); t += dt) {
      m_uVirtualMs += kViewerRiverGirlFrameMs;
      g_fGameTime = Ostrel_GetTime();
      g_fFrameTime = dt;
      m_girl.Update(dt);
    }
    // The models are updated once after the last step, because only the final pose is drawn.
    for (int i = 0; i < CCompositeRiverGirl::kParts; ++i)
      m_girl.GetPart(i)->GetModel()->Update();
  }

  std::vector<SCommand> m_commands;
  float m_fStopAt;
  CCompositeRiverGirl m_girl;
  CLightPair m_lights;
  QVec3 m_sinkReference{0, 0, 0};
  bool m_bPlayed = false;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerRiverGirl(const std::string& argument) {
  std::vector<SCommand> commands;
  // Negative means no stop time: Play then watches the queue instead.
  float stopAt = -1;
  if (!ParseCommands(argument, &commands, &stopAt)) {
    std::fprintf(stderr, "rivergirl: expected commands M, T, J<x>:<y>, B, F, S and @<seconds>, got \"%s\"\n",
                 argument.c_str());
    return nullptr;
  }
  auto resources = std::make_unique<CResManager>();
  g_pResManager = resources.get();
  for (const char* list : kViewerRiverGirlLists) {
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(list) : nullptr;
    // The comma operator closes the file and then loads the list. Without a file the test ends at
    // !file, so neither is tried.
    if (!file || (g_pFileOpener->Close(file), !resources->LoadList(list))) {
      std::fprintf(stderr, "rivergirl: the game folder has no list %s\n", list);
      g_pResManager = nullptr;
      return nullptr;
    }
  }
  return std::make_unique<CRiverGirlScene>(std::move(commands), stopAt, std::move(resources));
}
