// The "flight" mode: a camera script played over the test scene, the glow pass
// and the debug console's recent lines.
#include "tools/viewer/ViewerFlight.h"

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "scene/camerascript.h"
#include "scene/screencapture.h"
#include "tools/viewer/ViewerTestScene.h"

namespace {

// Flies a scripted camera round another scene and draws that scene through it. The constructor
// derives the path from the inner scene's bounds, so it scales with the scene, and starts the
// script. Each Draw moves the camera, announces a newly reached entry, applies the shake and
// renders; then the picture is captured and blurred, and the console goes on top. The console is a
// shared object that this scene loads and unloads but does not own.
constexpr float kTwoPi = 6.2831855f;

// Indexed by the script's entry number, so the order must match the Add calls in the constructor.
const char* const kEntryNames[] = {"linear", "sinusoidal", "pause", "sine speed", "spiral", "spiral2", "circular"};

class CFlightScene : public CViewerScene {
 public:
  CFlightScene(std::unique_ptr<CViewerScene> scene, const std::string& font) : m_pScene(std::move(scene)) {
    QVec3 c;
    float r;
    m_pScene->GetBounds(&c, &r);
    const QVec3 a = c + QVec3(0, -1.3f * r, 0.4f * r), b = c + QVec3(0.9f * r, -0.9f * r, 0.3f * r);
    const QVec3 d = c + QVec3(0.9f * r, 0.6f * r, 0.5f * r), e = c + QVec3(-0.7f * r, 0.2f * r, 0.6f * r);
    m_script.Add(new CCameraScriptEntryLinear(3, a, b, c, c));
    m_script.Add(new CCameraScriptEntrySinusoidal(3, 0, 0, b, d, c, c));
    m_script.Add(new CCameraScriptEntryPause(2, true, d, c));
    m_script.Add(new CCameraScriptEntrySinSpeed(3, 0.3f, 2.8f, d, e, c, c));
    m_script.Add(new CCameraScriptEntrySpiral(5, e, a, c, 1.0f));
    m_script.Add(new CCameraScriptEntrySpiral2(4, a, c, c, kTwoPi / 3, 0.8f, false));
    m_script.Add(new CCameraScriptEntryCircular(6, b, c, d, c, c, 1.0f));
    m_camera.PlayScript(&m_script);
    m_console->Load(8, font.c_str());
  }
  ~CFlightScene() override {
    m_console->Unload();
    m_script.Clear(true);
  }

  void GetBounds(QVec3* centre, float* radius) const override { m_pScene->GetBounds(centre, radius); }

  void Draw(const QMatrix&, uint32_t timeMs) override {
    // An equal or earlier time gives 0; a plain unsigned 300 - 500 would wrap to more than four
    // million seconds.
    const float dt = timeMs > m_uLastMs ? static_cast<float>(timeMs - m_uLastMs) / 1000.0f : 0.0f;
    m_uLastMs = timeMs;
    if (!m_camera.IsPlaying())
      m_camera.PlayScript(&m_script);  // round again
    m_camera.Update(dt);
    // A negative index must not reach kEntryNames. Comparing with the last entry makes the
    // message, and the shake at entry 2, come once per visit.
    if (m_script.GetIndex() >= 0 && m_script.GetIndex() != m_iEntry) {
      m_iEntry = m_script.GetIndex();
      m_console->Printf("camera entry %d: %s", m_iEntry, kEntryNames[m_iEntry]);
      if (m_iEntry == 2) {
        m_shake.SetDuration(1.0f);
        m_shake.Start();
      }
    }
    m_shake.Apply(&m_camera, dt);
    m_pScene->Draw(m_camera.GetViewProjection(), timeMs);
    // The capture precedes the console, so the console's text of this frame is not blurred.
    m_capture.Capture();
    m_capture.DrawBlurred(4, 30);
    m_console->Update(dt);
    m_console->Draw();
  }

 private:
  std::unique_ptr<CViewerScene> m_pScene;
  CCameraScript m_script;
  CScriptedCamera m_camera;
  CCameraShake m_shake{2};
  CScreenCapture m_capture;
  CDebugConsole* m_console = GetDebugConsole();
  int m_iEntry = -1;
  uint32_t m_uLastMs = 0;
};

}  // namespace

std::unique_ptr<CViewerScene> OpenViewerFlight(const std::string& argument) {
  // Only the first comma splits; without one, substr takes the whole argument as the list.
  const size_t comma = argument.find(',');
  const std::string list = argument.substr(0, comma);
  const std::string font = comma == std::string::npos ? "Fonts\\hel.fnt" : argument.substr(comma + 1);
  std::unique_ptr<CViewerScene> scene = OpenViewerTestScene(list);
  if (!scene)
    return nullptr;
  return std::make_unique<CFlightScene>(std::move(scene), font);
}
