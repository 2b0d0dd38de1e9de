// Free-flight and helicopter cameras and the mouse helpers, driven by injected key
// states and a hand-moved cursor.
#include "scene/freeflightcamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "scene/InputTestSupport.h"

namespace {

// Drives the cameras and mouse helpers one frame at a time and checks where the camera ends up,
// which way it faces and where the cursor is left. A test moves the fixture's cursor, sets keys
// through a keyboard poll, then calls an update. Cameras get the frame time as an argument, but
// the mouse code also depends on globals for frame time, game time, pause and cursor position,
// which the fixture resets after a test. CMouseDelta is one shared instance, so tests that use it
// call Reset before measuring.
constexpr float kFreeFlightCameraPi = 3.14159265f;

void ExpectVecFreeFlightCamera(const QVec3& got, const QVec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

QVec3 Forward(CQWCamera& camera) {
  QVec3 d;
  camera.GetDirection(&d);
  return d;
}

class FreeFlight : public InputTest {};

TEST_F(FreeFlight, SwitchedOffIgnoresPadAndMouse) {
  CFreeFlightCamera camera;
  EXPECT_FALSE(camera.IsActive());
  m_Cursor.MoveClient(400, 300);
  // Two pad keys and a drag together: without the active check this would show as a move, a turn
  // or a pinned cursor.
  Keys({PLAT_VK_UP, PLAT_VK_LEFT, PLAT_VK_LBUTTON});
  m_Cursor.MoveClient(450, 320);
  camera.Update(0.1f);
  ExpectVecFreeFlightCamera(camera.GetPosition(), QVec3());
  ExpectVecFreeFlightCamera(Forward(camera), QVec3(0, 1, 0));
  // m_Sets records SetScreenPos calls, so an empty list proves the cursor was not even put back
  // where it already stood.
  EXPECT_TRUE(m_Cursor.m_Sets.empty());
}

TEST_F(FreeFlight, PadButtonsFlyAlongTheCameraAxes) {
  // dt 0.1: step 5, speed 10: 50 inches per frame.
  struct Case {
    const char* name;
    // Aggregate initialisation extends the lifetime of the arrays behind these lists to that of
    // cases, so the loop can still read them.
    std::initializer_list<int> keys;
    QVec3 move;
  } cases[] = {
      {"up flies forward", {PLAT_VK_UP}, {0, 50, 0}},
      {"down flies back", {PLAT_VK_DOWN}, {0, -50, 0}},
      {"left", {PLAT_VK_LEFT}, {-50, 0, 0}},
      {"right", {PLAT_VK_RIGHT}, {50, 0, 0}},
      {"up wins over down", {PLAT_VK_UP, PLAT_VK_DOWN}, {0, 50, 0}},
      {"left wins over right", {PLAT_VK_LEFT, PLAT_VK_RIGHT}, {-50, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys only adds presses, so without this the keys of the previous case would still be down
    // and "up" would win over "down" in the second case.
    Plat_ClearKeyboardState();
    Keys(c.keys);
    CFreeFlightCamera camera;
    camera.SetActive(true);
    // A start away from the origin shows that the move is added to the position: "up" must end at
    // (1, 52, 3).
    camera.SetPosition(QVec3(1, 2, 3));
    camera.Update(0.1f);
    ExpectVecFreeFlightCamera(camera.GetPosition(), QVec3(1, 2, 3) + c.move);
    EXPECT_TRUE(camera.IsProjectionDirty());
  }
  // Turned a quarter to the left, forward is -x.
  Plat_ClearKeyboardState();
  Keys({PLAT_VK_UP});
  CFreeFlightCamera turned;
  turned.SetActive(true);
  turned.LookAt(QVec3(-10, 0, 0), QVec3(0, 0, 1));
  turned.Update(0.1f);
  ExpectVecFreeFlightCamera(turned.GetPosition(), QVec3(-50, 0, 0));
}

TEST_F(FreeFlight, MouseDragTurnsAndPinsTheCursor) {
  CFreeFlightCamera camera;
  camera.SetActive(true);
  m_Cursor.MoveClient(400, 300);
  // The press frame only records the cursor as the anchor, so there is no earlier point to turn
  // from and the direction stays +y.
  Keys({PLAT_VK_LBUTTON});  // fresh press: the anchor
  camera.Update(0.02f);
  ExpectVecFreeFlightCamera(Forward(camera), QVec3(0, 1, 0));
  // The fake client area starts at screen (100, 50), so the screen x of 500 must arrive here as
  // client x 400.
  EXPECT_EQ(g_MousePos.x, 400);

  // An empty list changes no key. The extra poll ends the fresh press while the button stays down,
  // which turns the next move into a drag.
  Keys({});  // still held
  m_Cursor.MoveClient(410, 300);
  g_fDeltaTime = 0.02f;  // k = -0.0002 / 0.02 = -0.01 per pixel
  camera.Update(0.02f);
  // Ten pixels right: yaw by -0.1 about z, so forward turns toward +x.
  ExpectVecFreeFlightCamera(Forward(camera), QVec3(std::sin(0.1f), std::cos(0.1f), 0));
  EXPECT_EQ(m_Cursor.Client().x, 400) << "the cursor goes back to the anchor";
  EXPECT_EQ(m_Cursor.Client().y, 300);

  // Ten pixels down: pitch about the camera's right axis, downward.
  m_Cursor.MoveClient(400, 310);
  camera.Update(0.02f);
  // Only z is compared, because the yaw of the first drag is still in x and y. Pitching a level
  // view down by 0.1 gives z of about -0.0998.
  EXPECT_NEAR(Forward(camera).z, -std::sin(0.1f), 1e-3f);
}

TEST_F(FreeFlight, NoTurnWhileTheFrameTimeIsZero) {
  CFreeFlightCamera camera;
  camera.SetActive(true);
  m_Cursor.MoveClient(400, 300);
  Keys({PLAT_VK_LBUTTON});
  camera.Update(0);
  Keys({});
  // The turn per pixel is divided by the frame time, so a zero here would put infinities or NaNs
  // into the orientation if the turn were not skipped.
  g_fDeltaTime = 0;
  g_bGamePaused = 1;
  m_Cursor.MoveClient(480, 340);
  camera.Update(0);
  // The whole matrix is checked, since a bad value outside the forward row would not show in the
  // direction test below.
  const QMatrix& m = camera.GetOrientation();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_TRUE(std::isfinite(m.m[r][c]));
  ExpectVecFreeFlightCamera(Forward(camera), QVec3(0, 1, 0));
  EXPECT_EQ(m_Cursor.Client().x, 480) << "paused: the cursor is not pinned";
}

TEST_F(FreeFlight, TravelAccumulatesWithoutTheButtonWithinItsRange) {
  CFreeFlightCamera camera;
  camera.SetActive(true);
  m_Cursor.MoveClient(300, 200);
  // Called directly, with no key down and without Update, so the travel is seen apart from turning
  // and pad movement.
  camera.UpdateMouseLook();
  EXPECT_EQ(camera.m_fTravelX, 300);
  EXPECT_EQ(camera.m_fTravelY, 200);
  // Unlimited travel would be 700 and 500 here; the upper ends of the range hold it at 512 across
  // and 256 down.
  m_Cursor.MoveClient(700, 500);
  camera.UpdateMouseLook();
  EXPECT_EQ(camera.m_fTravelX, 512);
  EXPECT_EQ(camera.m_fTravelY, 256);
  // This move is -700 and -500, larger than the stored 512 and 256, so the travel must stop at 0
  // and not go negative.
  m_Cursor.MoveClient(0, 0);
  camera.UpdateMouseLook();
  EXPECT_EQ(camera.m_fTravelX, 0);
  EXPECT_EQ(camera.m_fTravelY, 0);
}

// ---- Helicopter ------------------------------------------------------------------------

class Helicopter : public InputTest {};

// Every segment ends at the plane x = wallX when it crosses it.
class CWallAtX : public CSegmentClipper {
 public:
  explicit CWallAtX(float x) : m_fX(x) {}
  // The end point comes before the start in the argument list; swapping them would measure the
  // fraction from the wrong side.
  void ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const override {
    *out = end;
    // The product is negative only when the two ends lie strictly on opposite sides. That also
    // keeps the divisor below from being zero; a segment that just touches the plane keeps its own
    // end.
    if ((start.x - m_fX) * (end.x - m_fX) < 0) {
      const float t = (m_fX - start.x) / (end.x - start.x);
      *out = QVec3(m_fX, start.y + (end.y - start.y) * t, end.z);
    }
  }
  float m_fX;
};

TEST_F(Helicopter, QuarterSecondReachesTheGoal) {
  CHelicopterCamera heli(220, 30, QVec3());
  heli.SetActive(true);
  heli.SetAutoRotate(0);
  // Seen from the target (10, 20, 5) this start gives the arm (100, -20, 495), about 505.4 long,
  // so scale is about 0.435.
  heli.Init(QVec3(110, 0, 500), QVec3(-1, 0, 0));
  const QVec3 target(10, 20, 5);
  heli.Update(target, 0.25f);
  // The orbit vector keeps its direction and gets length 220.
  const QVec3 arm = QVec3(100, -20, 495);
  const float scale = 220.0f / std::sqrt(100 * 100 + 20 * 20 + 495 * 495.0f);
  // Only x and y come from the scaled arm. The height is the target's z plus 30, which puts the
  // camera near (53.5, 11.3, 35).
  ExpectVecFreeFlightCamera(heli.GetPosition(), QVec3(target.x + arm.x * scale, target.y + arm.y * scale, target.z + 30));
  // The view direction is the reverse of the full arm, including its z of 495, and is not
  // recomputed from the new, lower position.
  ExpectVecFreeFlightCamera(heli.GetDirection(), -(arm * (1.0f / std::sqrt(100 * 100 + 20 * 20 + 495 * 495.0f))));
  ExpectVecFreeFlightCamera(heli.m_vLastTarget, target);
}

TEST_F(Helicopter, AutomaticOrbitTurnsClockwiseAtItsRate) {
  CHelicopterCamera heli;
  heli.SetActive(true);
  heli.SetAutoRotate(0.02f);
  heli.Init(QVec3(220, 0, 0), QVec3(-1, 0, 0));
  heli.Update(QVec3(), 0.25f);
  const float angle = std::atan2(heli.GetPosition().y, heli.GetPosition().x);
  // Full rate is a quarter turn per second, so 0.02 over 0.25 s gives about -0.00785 radians; the
  // minus sign is clockwise seen from +z.
  EXPECT_NEAR(angle, -kFreeFlightCameraPi / 2 * 0.02f * 0.25f, 1e-5f);
  // The radius is taken in the xy plane, so the camera's height does not enter into it.
  EXPECT_NEAR(std::hypot(heli.GetPosition().x, heli.GetPosition().y), 220, 1e-3f);
}

TEST_F(Helicopter, MouseOrbitFollowsTheSmoothedMouse) {
  m_Cursor.MoveClient(400, 300);
  CMouseDelta* mouse = CMouseDelta::GetInstance();
  mouse->Reset();
  m_Cursor.MoveClient(420, 300);  // 20 px right: raw x 0.05
  // A weight of 1 takes over the raw value whole: 20 pixels over half the width, 400, is 0.05.
  mouse->Update(1.0f);
  EXPECT_NEAR(mouse->GetX(), 0.05f, 1e-6f);
  CHelicopterCamera heli;
  heli.SetActive(true);
  heli.Init(QVec3(220, 0, 0), QVec3(-1, 0, 0));
  heli.Update(QVec3(), 0.25f);
  // Rate 0.5: a turn of pi/2 x 0.25 x 0.5 radians, counter-clockwise.
  EXPECT_NEAR(std::atan2(heli.GetPosition().y, heli.GetPosition().x), kFreeFlightCameraPi / 2 * 0.25f * 0.5f, 1e-4f);
  // The instance outlives this test, and a leftover value would go on turning cameras in later
  // ones.
  mouse->Reset();
}

TEST_F(Helicopter, SwitchedOffStaysPut) {
  CHelicopterCamera heli;
  heli.SetAutoRotate(1);
  // Init works on an inactive camera and normalises the direction: (0, 2, 0) is stored as (0, 1,
  // 0).
  heli.Init(QVec3(5, 5, 5), QVec3(0, 2, 0));
  ExpectVecFreeFlightCamera(heli.GetDirection(), QVec3(0, 1, 0));
  const CWallAtX wall(0);
  heli.Update(QVec3(), 0.25f);
  heli.UpdateWithCollision(QVec3(), 0.25f, &wall, 4);
  ExpectVecFreeFlightCamera(heli.GetPosition(), QVec3(5, 5, 5));
}

TEST_F(Helicopter, WallPullsTheCameraInFrontOfIt) {
  CHelicopterCamera heli(220, 0, QVec3());
  heli.SetActive(true);
  heli.SetAutoRotate(0);
  heli.Init(QVec3(220, 0, 0), QVec3(-1, 0, 0));
  const CWallAtX wall(100);
  // The goal at x = 220 is clipped to the wall at 100, and half of the way from 220 to 100 is 160.
  heli.UpdateWithCollision(QVec3(), 0.25f, &wall, 2);  // pulled half way: dt x factor 0.5
  ExpectVecFreeFlightCamera(heli.GetPosition(), QVec3(160, 0, 0));
  heli.UpdateWithCollision(QVec3(), 0.25f, &wall, 4);  // dt x factor 1: onto the wall
  ExpectVecFreeFlightCamera(heli.GetPosition(), QVec3(100, 0, 0));
}

TEST_F(Helicopter, PlaceAtMatrixAndDebugVariable) {
  CHelicopterCamera heli(100, 40, QVec3(0, 0, 0));
  heli.Init(QVec3(0, -50, 0), QVec3(0, 1, 0));
  // PlaceAt needs neither an active camera nor a frame time: 100 back from y = 10 along the view
  // direction is -90, and the height 40 is added to z.
  heli.PlaceAt(QVec3(0, 10, 0));
  ExpectVecFreeFlightCamera(heli.GetPosition(), QVec3(0, -90, 40));
  ExpectVecFreeFlightCamera(heli.GetDirection(), QVec3(0, 1, 0));

  QMatrix m;
  heli.GetMatrix(&m);
  const QMatrix want(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, -90, 40, 1);
  EXPECT_EQ(m, want) << "right (d.y, -d.x, 0), forward, a downward up row, position";

  heli.RegisterDebugVars();
  ASSERT_EQ(g_DebugVarManager.GetVarCount(), 1);
  const SDebugVar& var = g_DebugVarManager.GetEntry(0);
  EXPECT_STREQ(var.szName, "Camera min dist");
  EXPECT_EQ(var.pVar, &heli.m_fMinDistance);
  EXPECT_EQ(var.fMin, 1);
  EXPECT_EQ(var.fMax, 1000);
  // The registered entry points into heli, so it is unloaded while heli still exists.
  g_DebugVarManager.Unload();
}

// ---- Mouse helpers -----------------------------------------------------------------------

class Mouse : public InputTest {};

TEST_F(Mouse, DeltaIsSmoothedWindowRelativeAndPinned) {
  m_Cursor.MoveClient(400, 300);
  CMouseDelta* mouse = CMouseDelta::GetInstance();
  mouse->Reset();
  m_Cursor.MoveClient(800, 150);  // half the width right, a quarter of the height up
  // The raw values are offsets from the anchor over half the window size, with up positive: 400 /
  // 400 and 150 / 300.
  EXPECT_NEAR(mouse->GetRawX(), 1.0f, 1e-6f);
  EXPECT_NEAR(mouse->GetRawY(), 0.5f, 1e-6f);
  mouse->Update(0.5f);
  EXPECT_NEAR(mouse->GetX(), 0.5f, 1e-6f);
  EXPECT_NEAR(mouse->GetY(), 0.25f, 1e-6f);
  EXPECT_EQ(m_Cursor.Client().x, 400) << "pinned back to the anchor";

  // Still: the smoothed value halves toward 0.
  mouse->Update(0.5f);
  EXPECT_NEAR(mouse->GetX(), 0.25f, 1e-6f);

  // Paused: the cursor stays where the user left it; a zero frame time smooths nothing.
  g_bGamePaused = 1;
  m_Cursor.MoveClient(600, 300);
  mouse->Update(0);
  EXPECT_NEAR(mouse->GetX(), 0.25f, 1e-6f);
  EXPECT_EQ(m_Cursor.Client().x, 600);
  mouse->Reset();
  EXPECT_EQ(mouse->GetX(), 0);
}

// Moves the mouse around a circle of `steps` moves per turn, one move per frame of
// 0.1 s from the window centre, as the pinned cursor would report them.
float Circle(CMouseSpin& spin, int turns, int steps, float direction) {
  for (int i = 0; i < turns * steps; ++i) {
    const float angle = direction * 2 * kFreeFlightCameraPi * static_cast<float>(i) / static_cast<float>(steps);
    // The clock has to be moved by hand, since it is a global that spin.Update() does not advance
    // for these tests.
    g_fGameTime += 0.1f;
    g_MousePos = {400 + static_cast<int>(std::lround(40 * std::cos(angle))),
                  300 + static_cast<int>(std::lround(40 * std::sin(angle)))};
    spin.Update();
  }
  return spin.GetTurns();
}

TEST_F(Mouse, SpinCountsCircularGestures) {
  // Screen y points down: increasing angle runs right, down, left, up: clockwise.
  struct Case {
    const char* name;
    float direction, turns;
  } cases[] = {{"clockwise", 1, -3}, {"counter-clockwise", -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new counter for each case, so the turns of the clockwise run do not cancel those of the
    // other.
    CMouseSpin spin;
    g_MousePos = {400, 300};
    spin.Update();  // starts
    const float turns = Circle(spin, 3, 16, c.direction);
    // Three circles must count as about three turns, with the direction in the sign; 0.3 of a turn
    // is allowed for smoothing and rounding to whole pixels.
    EXPECT_NEAR(turns, c.turns, 0.3f);
    EXPECT_EQ(m_Cursor.Client().x, 400) << "the cursor goes back to the centre";
    EXPECT_EQ(m_Cursor.Client().y, 300);
  }
  // Small moves (16 pixels or less from the smoothed point) count nothing.
  CMouseSpin still;
  g_MousePos = {400, 300};
  still.Update();
  for (int i = 0; i < 20; ++i) {
    g_fGameTime += 0.1f;
    // The points swing 5 pixels to either side of the centre, so even the full swing of 10 stays
    // under the threshold and the count must be exactly 0.
    g_MousePos = {400 + (i % 2 ? 5 : -5), 300};
    still.Update();
  }
  EXPECT_EQ(still.GetTurns(), 0);
}

}  // namespace
