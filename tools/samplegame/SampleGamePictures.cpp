// Drawn pictures of the sample game's modes (see SampleGamePictures.h).
#include "tools/samplegame/SampleGamePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleSmoothText.h"

namespace {

// A region of a picture painted shape by shape, later shapes over earlier ones.
// Shapes take x in 0..aspect and y in 0..1 (down), so a circle stays round.
class CCanvas {
 public:
  // The canvas keeps a reference to the image, so the image must outlive it. The region is not
  // checked against the picture: x0 + w and y0 + h must stay within its width and height, or Shade
  // indexes beyond the row or the pixel vector.
  CCanvas(SArgbImage& image, unsigned x0, unsigned y0, unsigned w, unsigned h)
      : m_Image(image), m_X0(x0), m_Y0(y0), m_W(w), m_H(h) {}
  float Aspect() const { return static_cast<float>(m_W) / static_cast<float>(m_H); }
  // Fill is Shade with a yes-or-no test. Texels inside take the colour with its alpha byte as
  // given, without blending, and the others get their old value back, so edges are hard.
  void Fill(const std::function<bool(float, float)>& inside, uint32_t colour) {
    Shade([&](float x, float y, uint32_t old) { return inside(x, y) ? colour : old; });
  }
  void Shade(const std::function<uint32_t(float, float, uint32_t)>& texel) {
    for (unsigned y = 0; y < m_H; ++y)
      for (unsigned x = 0; x < m_W; ++x) {
        // The reference lets the callback see the old colour and the result replace it in place.
        // The cast to size_t comes before the multiplication, so a large picture's index does not
        // overflow unsigned.
        uint32_t& p = m_Image.pixels[static_cast<size_t>(m_Y0 + y) * m_Image.width + m_X0 + x];
        // Both coordinates are divided by the height, which keeps shapes undistorted, and the 0.5
        // samples the texel's centre. In a 300 x 96 region x runs from about 0.005 to 3.12, just
        // short of the aspect of 3.125, while y stays below 1.
        p = texel((x + 0.5f) / static_cast<float>(m_H), (y + 0.5f) / static_cast<float>(m_H), p);
      }
  }

 private:
  SArgbImage& m_Image;
  unsigned m_X0, m_Y0, m_W, m_H;
};

auto Circle(float cx, float cy, float r) {
  // The centre and radius are captured by value, because the test is used after this function has
  // returned. The same holds for the other shape makers.
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) < r; };
}
auto Ring(float cx, float cy, float r0, float r1) {
  return [=](float x, float y) {
    const float d = std::hypot(x - cx, y - cy);
    // The inner radius belongs to the ring and the outer one does not, so rings that meet at a
    // radius do not both claim it.
    return d >= r0 && d < r1;
  };
}
auto Oval(float cx, float cy, float rx, float ry) {
  // Dividing each offset by its own radius turns the oval into a unit circle, so neither radius
  // may be zero.
  return [=](float x, float y) { return std::hypot((x - cx) / rx, (y - cy) / ry) < 1; };
}
auto Box(float x0, float y0, float x1, float y1) {
  // The left and top edges count as inside, the right and bottom ones do not, so two boxes that
  // share an edge do not overlap.
  return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
// A thick line from (ax, ay) to (bx, by).
auto Line(float ax, float ay, float bx, float by, float width) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    // t is how far along the segment the nearest point lies, clamped so that the ends are round
    // caps. For a line from (0, 0) to (1, 0), the point (1.2, 0) gives t = 1.2, clamped to 1, and
    // so a distance of 0.2. The two ends must differ, as the squared length is the divisor.
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    // The width is the full thickness, half of it on each side of the segment.
    return std::hypot(x - ax - t * dx, y - ay - t * dy) < width / 2;
  };
}
// A triangle with corners a, b, c.
auto Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
      // A cross product whose sign tells on which side of the edge p to q the point r lies, and
      // which is zero on the edge itself.
      return (qx - px) * (ry - py) - (qy - py) * (rx - px);
    };
    const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    // Accepting all signs positive or all negative lets callers give the corners in either turning
    // direction. Points on an edge count as inside, so two triangles with a common edge leave no
    // gap between them.
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
}

// Blends each of the four bytes on its own, alpha included: t = 0 gives a, t = 1 gives b, and
// values beyond are clamped. A byte going from 0x40 to 0x20 at t = 0.5 becomes 0x30. The clamp
// also keeps a byte within 0 to 255, so it cannot spill into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * std::clamp(t, 0.0f, 1.0f))) << shift;
  }
  return out;
}

// Sky above a ground line, each a gentle gradient.
void SkyAndGround(CCanvas& c, float horizon, uint32_t skyTop, uint32_t skyLow, uint32_t ground) {
  c.Shade([=](float, float y, uint32_t) {
    // The sky reaches skyLow just at the horizon and the ground darkens from there to a fixed
    // green at the bottom edge. The horizon must lie strictly between 0 and 1, since both it and 1
    // - horizon are divisors.
    return y < horizon ? Mix(skyTop, skyLow, y / horizon) : Mix(ground, 0xFF203818u, (y - horizon) / (1 - horizon));
  });
}

void Archery(CCanvas& c) {
  const float a = c.Aspect(), cx = a * 0.5f;
  SkyAndGround(c, 0.7f, 0xFF5890D8u, 0xFFB8D8F0u, 0xFF58A040u);
  c.Fill(Box(cx - 0.03f, 0.55f, cx + 0.03f, 0.9f), 0xFF6A4020u);  // the stand
  // The rings as the range's target has them: white, black, blue, yellow, a red middle.
  const uint32_t rings[] = {0xFFF0F0F0u, 0xFF202020u, 0xFF3070E0u, 0xFFF8D020u, 0xFFE03030u};
  // The largest disc goes first, with radii 0.36, 0.29, 0.22, 0.15 and 0.08, and each smaller one
  // covers the middle of the last. What stays visible of the first four is a ring 0.07 wide.
  for (int i = 0; i < 5; ++i)
    c.Fill(Circle(cx, 0.45f, 0.36f - 0.07f * static_cast<float>(i)), rings[i]);
  // An arrow in the red middle, its shaft toward the upper right and its feathers.
  c.Fill(Line(cx + 0.02f, 0.43f, cx + 0.42f, 0.13f, 0.025f), 0xFF8A5A28u);
  // The feathers come after the shaft and cover its far end.
  c.Fill(Triangle(cx + 0.36f, 0.13f, cx + 0.46f, 0.06f, cx + 0.44f, 0.2f), 0xFFE04848u);
}

void Rowing(CCanvas& c) {
  const float a = c.Aspect(), cx = a * 0.5f;
  // The lake: deep blue far off, lighter near, with a few short white crests.
  c.Shade([](float, float y, uint32_t) { return Mix(0xFF1C5498u, 0xFF4A94D0u, y); });
  // The first number of each pair is a share of the width and is scaled by the aspect, the second
  // is a height used as it stands. That keeps the crests spread out in both the wide slide and the
  // nearly square card.
  for (const auto& crest : {std::pair<float, float>{0.12f, 0.5f}, {0.3f, 0.88f}, {0.68f, 0.9f}, {0.88f, 0.55f}}) {
    // The ring's centre lies 0.06 below the crest and the cut at `top` 0.02 above that centre, so
    // only the upper cap of the ring is painted, a short curved stroke.
    const auto arc = Ring(a * crest.first, crest.second + 0.06f, 0.05f, 0.065f);
    const float top = crest.second + 0.04f;
    c.Fill([=](float x, float y) { return y < top && arc(x, y); }, 0xFFD8ECF8u);
  }
  // The comma joins both fills into the one statement that the loop repeats, so each leaf gets its
  // flower. Splitting them without braces would leave the second fill outside the loop.
  for (float lx : {0.15f, 0.8f})
    c.Fill(Circle(a * lx, 0.22f, 0.09f), 0xFF40A048u), c.Fill(Circle(a * lx + 0.03f, 0.2f, 0.025f), 0xFFF090C0u);
  // The oars cross at the hull's centre, height 0.6, and are painted before it, so the hull hides
  // the crossing and only the outer parts show.
  c.Fill(Line(cx - 0.45f, 0.78f, cx + 0.45f, 0.42f, 0.03f), 0xFFC8A060u);  // the oars
  c.Fill(Line(cx - 0.45f, 0.42f, cx + 0.45f, 0.78f, 0.03f), 0xFFC8A060u);
  c.Fill(Oval(cx, 0.6f, 0.36f, 0.13f), 0xFF7A4820u);  // the hull
  // A smaller, lighter oval set slightly higher leaves a dark rim of the hull visible, thicker at
  // the bottom.
  c.Fill(Oval(cx, 0.57f, 0.3f, 0.08f), 0xFFA86A38u);
  c.Fill(Circle(cx, 0.46f, 0.07f), 0xFFF0C8A0u);  // the rower
  c.Fill(Box(cx - 0.06f, 0.5f, cx + 0.06f, 0.58f), 0xFF3050B0u);
}

void Kitten(CCanvas& c) {
  const float a = c.Aspect();
  c.Shade([](float, float y, uint32_t) { return Mix(0xFFC8B8E8u, 0xFF8878B0u, y); });
  // The centres are 0.35 apart and the outer radii add up to 0.4, so the rings overlap by 0.05,
  // the width of the track, and join into one figure.
  c.Fill(Ring(a * 0.45f, 0.72f, 0.15f, 0.2f), 0xFF606060u);  // the figure-eight track
  c.Fill(Ring(a * 0.45f + 0.35f, 0.72f, 0.15f, 0.2f), 0xFF606060u);
  c.Fill(Box(a * 0.45f - 0.1f, 0.47f, a * 0.45f + 0.06f, 0.6f), 0xFFD03030u);  // the train and its van
  c.Fill(Circle(a * 0.45f - 0.06f, 0.6f, 0.03f), 0xFF202020u);
  c.Fill(Circle(a * 0.45f + 0.02f, 0.6f, 0.03f), 0xFF202020u);
  c.Fill(Box(a * 0.45f + 0.09f, 0.52f, a * 0.45f + 0.2f, 0.6f), 0xFF3060C0u);
  // The box reaches 0.01 below the van's top edge and is painted after the van, so no background
  // shows between them.
  c.Fill(Box(a * 0.45f + 0.1f, 0.48f, a * 0.45f + 0.19f, 0.53f), 0xFFF0F0F0u);  // pillows
  // The tower's place follows the width through the aspect, while the kitten's parts use fixed
  // offsets from it, so the figure keeps its shape in any picture.
  const float tx = a * 0.2f;
  c.Fill(Box(tx - 0.05f, 0.3f, tx + 0.05f, 0.95f), 0xFF8A5A30u);  // the cat tower
  c.Fill(Circle(tx, 0.22f, 0.09f), 0xFFF0A040u);  // the kitten
  c.Fill(Triangle(tx - 0.09f, 0.2f, tx - 0.07f, 0.06f, tx - 0.01f, 0.15f), 0xFFF0A040u);
  // This ear is the mirror image of the other, so its corners turn the opposite way; Triangle
  // accepts both.
  c.Fill(Triangle(tx + 0.09f, 0.2f, tx + 0.07f, 0.06f, tx + 0.01f, 0.15f), 0xFFF0A040u);
  c.Fill(Circle(tx - 0.035f, 0.21f, 0.015f), 0xFF202020u);
  c.Fill(Circle(tx + 0.035f, 0.21f, 0.015f), 0xFF202020u);
}

void HitIt(CCanvas& c) {
  const float a = c.Aspect();
  SkyAndGround(c, 0.72f, 0xFF70A8E8u, 0xFFC8E0F8u, 0xFF60A848u);
  // Each dash starts 0.1 further right and 0.08 higher than the last, at heights 0.55, 0.47 and
  // 0.39, so they climb from the bat toward the robot.
  for (int i = 0; i < 3; ++i)  // the robot's flight
    c.Fill(Line(a * 0.3f + 0.1f * static_cast<float>(i), 0.55f - 0.08f * static_cast<float>(i),
                a * 0.3f + 0.1f * static_cast<float>(i) + 0.05f, 0.52f - 0.08f * static_cast<float>(i), 0.02f),
           0xFFFFFFFFu);
  const float rx = a * 0.72f;
  c.Fill(Circle(rx, 0.3f, 0.12f), 0xFF9098A8u);  // the robot
  c.Fill(Circle(rx + 0.03f, 0.27f, 0.04f), 0xFFF0F040u);
  c.Fill(Line(rx, 0.18f, rx + 0.02f, 0.08f, 0.015f), 0xFF505060u);
  c.Fill(Line(a * 0.12f, 0.92f, a * 0.32f, 0.5f, 0.07f), 0xFF9A6030u);  // the bat
  // The grip starts at the bat's lower end and is thinner, 0.05 against 0.07, so it must be
  // painted second to be seen.
  c.Fill(Line(a * 0.12f, 0.92f, a * 0.16f, 0.84f, 0.05f), 0xFF503018u);
}

void Dressing(CCanvas& c) {
  const float a = c.Aspect(), cx = a * 0.5f;
  // The blend runs along the diagonal. In a wide picture x + y passes 2.5, where t reaches 1; from
  // there on Mix clamps and the colour stays even.
  c.Shade([](float x, float y, uint32_t) { return Mix(0xFFF8D0E0u, 0xFFD890B8u, (x + y) * 0.4f); });
  c.Fill(Line(cx - 0.22f, 0.16f, cx + 0.22f, 0.16f, 0.02f), 0xFF805030u);  // the hanger
  c.Fill(Line(cx - 0.22f, 0.16f, cx, 0.06f, 0.02f), 0xFF805030u);
  c.Fill(Line(cx + 0.22f, 0.16f, cx, 0.06f, 0.02f), 0xFF805030u);
  c.Fill(Box(cx - 0.12f, 0.17f, cx + 0.12f, 0.45f), 0xFF9040B0u);  // the dress
  c.Fill(Triangle(cx, 0.3f, cx - 0.3f, 0.92f, cx + 0.3f, 0.92f), 0xFF9040B0u);
  // The belt is painted last over the bodice and the skirt and hides the bodice's lower edge at
  // 0.45.
  c.Fill(Box(cx - 0.13f, 0.42f, cx + 0.13f, 0.47f), 0xFFF0D040u);
  // The two signs give four dots: one on each side at height 0.7 and two on the middle line at 0.5
  // and 0.74.
  for (float s : {-1.0f, 1.0f})
    c.Fill(Circle(cx + s * 0.12f, 0.7f, 0.03f), 0xFFF8E8F8u), c.Fill(Circle(cx, 0.62f + s * 0.12f, 0.03f), 0xFFF8E8F8u);
}

void Invention(CCanvas& c) {
  const float a = c.Aspect();
  c.Shade([](float, float y, uint32_t) { return Mix(0xFF281848u, 0xFF402868u, y); });
  // Cubes in an L, each a front face with a lit top and a shaded side.
  const int cells[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}};
  const float s = 0.2f, x0 = a * 0.5f - 0.3f, y0 = 0.82f;
  // The order of the cells matters. A cube's top and right faces stick out up and to the right, so
  // the cubes left of it and below it must come earlier in the list for its front face to cover
  // them.
  for (const auto& cell : cells) {
    // y is the front face's top edge while y0 is the base of the pile, hence the + 1. Cell (0, 0)
    // spans 0.62 to 0.82 and cell (0, 2) 0.22 to 0.42.
    const float x = x0 + s * static_cast<float>(cell[0]), y = y0 - s * static_cast<float>(cell[1] + 1);
    const float d = 0.07f;
    // The top is a slanted four-sided face made of two triangles that share the diagonal from (x,
    // y) to (x + s + d, y - d). The side face below is split in the same way.
    c.Fill(Triangle(x, y, x + d, y - d, x + s + d, y - d), 0xFF90F0FFu);
    c.Fill(Triangle(x, y, x + s, y, x + s + d, y - d), 0xFF90F0FFu);
    c.Fill(Triangle(x + s, y, x + s + d, y - d, x + s + d, y + s - d), 0xFF2080A0u);
    c.Fill(Triangle(x + s, y, x + s, y + s, x + s + d, y + s - d), 0xFF2080A0u);
    c.Fill(Box(x, y, x + s, y + s), 0xFF40C0E0u);
    // The lighter inner box is inset by 0.02, leaving a border that separates neighbouring cubes.
    c.Fill(Box(x + 0.02f, y + 0.02f, x + s - 0.02f, y + s - 0.02f), 0xFF58D0F0u);
  }
}

void Rabbits(CCanvas& c) {
  const float a = c.Aspect();
  SkyAndGround(c, 0.35f, 0xFF80B8E8u, 0xFFD0E8F8u, 0xFF68B050u);
  const float hx = a * 0.78f;  // the rabbit house
  c.Fill(Box(hx - 0.16f, 0.42f, hx + 0.16f, 0.78f), 0xFF9A6A38u);
  // The roof's base lies 0.01 below the top of the walls and overhangs them by 0.04 on each side.
  c.Fill(Triangle(hx - 0.2f, 0.43f, hx + 0.2f, 0.43f, hx, 0.26f), 0xFFB04030u);
  c.Fill(Oval(hx, 0.68f, 0.07f, 0.1f), 0xFF402818u);
  const float bx = a * 0.3f;  // a rabbit hopping toward it
  c.Fill(Oval(bx, 0.68f, 0.16f, 0.11f), 0xFFE8E0D8u);
  c.Fill(Circle(bx + 0.14f, 0.55f, 0.08f), 0xFFE8E0D8u);
  c.Fill(Oval(bx + 0.11f, 0.36f, 0.03f, 0.12f), 0xFFE8E0D8u);
  c.Fill(Oval(bx + 0.18f, 0.37f, 0.03f, 0.12f), 0xFFE8E0D8u);
  c.Fill(Circle(bx + 0.17f, 0.54f, 0.015f), 0xFF202020u);
  c.Fill(Circle(bx - 0.16f, 0.64f, 0.04f), 0xFFFFFFFFu);
}

void LabCleaning(CCanvas& c) {
  const float a = c.Aspect();
  // Pale tiles between thin grey joints, each tile a little lighter at its top.
  c.Shade([](float x, float y, uint32_t) {
    // The fractional parts give the place inside a square tile 0.2 on a side. The height holds
    // five tiles and the width five times the aspect, so a wide picture shows more tiles, not
    // stretched ones.
    const float u = x * 5 - std::floor(x * 5), v = y * 5 - std::floor(y * 5);
    return u < 0.06f || v < 0.06f ? 0xFF8898A8u : Mix(0xFFE0ECF4u, 0xFFC8D8E4u, v);
  });
  for (const auto& dirt : {std::pair<float, float>{0.3f, 0.3f}, {0.65f, 0.55f}, {0.45f, 0.8f}, {0.9f, 0.25f}})
    c.Fill(Oval(a * dirt.first, dirt.second, 0.08f, 0.05f), 0xFF705030u);
  c.Fill(Circle(a * 0.2f, 0.7f, 0.1f), 0xFF80C8F8u);  // a wet, clean tile's shine
  const float bx = a * 0.78f;  // the bucket and its mop
  // The handle starts inside the bucket and is painted first, so the bucket hides its lower end.
  c.Fill(Line(bx + 0.02f, 0.82f, bx + 0.2f, 0.12f, 0.03f), 0xFFC09050u);
  c.Fill(Box(bx - 0.1f, 0.62f, bx + 0.1f, 0.9f), 0xFF3870C8u);
  c.Fill(Box(bx - 0.12f, 0.6f, bx + 0.12f, 0.65f), 0xFF2858A0u);
}

void Labyrinth(CCanvas& c) {
  const float a = c.Aspect();
  c.Shade([](float, float, uint32_t) { return 0xFF303848u; });
  // Walls on a grid with a few openings, and the way through in green.
  const int n = 6;
  // The maze is a square of side 0.9 centred across the picture, with a margin of 0.05 above and
  // below; each cell is 0.15.
  const float cell = 0.9f / static_cast<float>(n), ox = a * 0.5f - 0.45f, oy = 0.05f;
  // Here i numbers the n + 1 grid lines, hence the <=, and j the n cells along each. One pass
  // handles the upright wall on line i and the level wall on line i.
  for (int i = 0; i <= n; ++i) {
    const float p = static_cast<float>(i) * cell;
    for (int j = 0; j < n; ++j) {
      const float q = static_cast<float>(j) * cell;
      // Inner lines go on only where the remainder is zero: for i = 1 that is j = 1, since 7 + 3 =
      // 10. The `continue` skips the level wall below as well, so an inner level wall has to pass
      // both tests. The outer lines are exempt.
      if ((i * 7 + j * 3) % 5 != 0 && i != 0 && i != n)
        continue;
      // Two pieces of the outer wall are left out: the top cell on the left and the bottom cell on
      // the right, where the green way enters and leaves.
      if (!((i == 0 && j == 0) || (i == n && j == n - 1)))
        c.Fill(Line(ox + p, oy + q, ox + p, oy + q + cell, 0.025f), 0xFFE0D8C0u);
      if ((i * 5 + j * 2) % 4 == 0 || i == 0 || i == n)
        c.Fill(Line(ox + q, oy + p, ox + q + cell, oy + p, 0.025f), 0xFFE0D8C0u);
    }
  }
  // The legs run along cell middles, hence the halves, and each starts where the last one ended.
  // Line's round ends fill the corners.
  c.Fill(Line(ox, oy + cell / 2, ox + 3.5f * cell, oy + cell / 2, 0.03f), 0xFF50E070u);
  c.Fill(Line(ox + 3.5f * cell, oy + cell / 2, ox + 3.5f * cell, oy + 5.5f * cell, 0.03f), 0xFF50E070u);
  c.Fill(Line(ox + 3.5f * cell, oy + 5.5f * cell, ox + 6 * cell, oy + 5.5f * cell, 0.03f), 0xFF50E070u);
}

void Battle(CCanvas& c) {
  const float a = c.Aspect();
  SkyAndGround(c, 0.75f, 0xFF402060u, 0xFF8050A0u, 0xFF505050u);
  c.Fill(Circle(a * 0.25f, 0.62f, 0.15f), 0xFFF09040u);  // the pet
  c.Fill(Circle(a * 0.25f + 0.06f, 0.58f, 0.03f), 0xFF202020u);
  c.Fill(Oval(a * 0.76f, 0.5f, 0.2f, 0.28f), 0xFF60A060u);  // the enemy
  c.Fill(Circle(a * 0.76f - 0.08f, 0.42f, 0.035f), 0xFFF02020u);
  // A bolt between them.
  c.Fill(Triangle(a * 0.42f, 0.3f, a * 0.55f, 0.46f, a * 0.47f, 0.48f), 0xFFFFF060u);
  // This triangle overlaps the first one in the same colour, so the two read as a single zigzag.
  c.Fill(Triangle(a * 0.47f, 0.44f, a * 0.6f, 0.64f, a * 0.52f, 0.46f), 0xFFFFF060u);
}

void River(CCanvas& c) {
  const float a = c.Aspect();
  c.Shade([](float x, float y, uint32_t) {
    // The sine is moved from -1..1 to the 0..1 that Mix expects. One wave is about 0.21 wide (2 pi
    // / 30), and the y term slants the stripes.
    return Mix(0xFF2868B0u, 0xFF58A0D8u, 0.5f + 0.5f * std::sin(x * 30 + y * 6));
  });
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 2; ++k) {
      // The stones stand at 0.3 and 0.7 of the width, in rows at heights 0.2, 0.5 and 0.8.
      const float sx = a * (0.3f + 0.4f * static_cast<float>(k)), sy = 0.2f + 0.3f * static_cast<float>(row);
      c.Fill(Oval(sx, sy, 0.14f, 0.09f), 0xFF8A8A90u);
      c.Fill(Triangle(sx - 0.05f, sy + 0.03f, sx + 0.05f, sy + 0.03f, sx, sy - 0.05f), 0xFFF8F040u);
    }
}

void Meditation(CCanvas& c) {
  const float a = c.Aspect();
  c.Shade([](float, float y, uint32_t) { return Mix(0xFF101838u, 0xFF304070u, y); });
  c.Fill(Oval(a * 0.4f, 0.85f, 0.3f, 0.08f), 0xFFE0C060u);  // the glowing mark
  c.Fill(Box(a * 0.4f - 0.15f, 0.5f, a * 0.4f + 0.15f, 0.6f), 0xFF8A6A50u);  // the floating prop
  c.Fill(Oval(a * 0.4f, 0.42f, 0.09f, 0.07f), 0xFF101010u);  // the crow
  c.Fill(Circle(a * 0.4f + 0.08f, 0.35f, 0.045f), 0xFF101010u);
  c.Fill(Triangle(a * 0.4f + 0.12f, 0.33f, a * 0.4f + 0.18f, 0.36f, a * 0.4f + 0.12f, 0.37f), 0xFFE0A020u);
  c.Fill(Box(a * 0.82f, 0.15f, a * 0.82f + 0.06f, 0.9f), 0xFF404040u);  // the two bars
  // Each colour covers the lower part of a dark bar 0.75 high. The yellow one fills 0.45 of that,
  // or 60 percent, the green one 0.3, or 40 percent.
  c.Fill(Box(a * 0.82f, 0.45f, a * 0.82f + 0.06f, 0.9f), 0xFFF0D020u);
  c.Fill(Box(a * 0.92f, 0.15f, a * 0.92f + 0.06f, 0.9f), 0xFF404040u);
  c.Fill(Box(a * 0.92f, 0.6f, a * 0.92f + 0.06f, 0.9f), 0xFF40C040u);
}

void PaintScene(const std::string& mode, CCanvas& canvas) {
  // Several modes may share one painter, as the two combat and the two dressing modes do. The
  // names are matched exactly, capitals included.
  static const std::pair<const char*, void (*)(CCanvas&)> kScenes[] = {
      {"ArrowWorld", Archery},     {"Boat", Rowing},         {"Kitten", Kitten},
      {"HitIt", HitIt},            {"DressingLuna", Dressing}, {"Dressing1", Dressing},
      {"Invent", Invention},       {"Rabbits", Rabbits},     {"LabClean", LabCleaning},
      {"Labyrinth", Labyrinth},    {"CombatInWorld", Battle}, {"CombatInArena", Battle},
      {"River", River},            {"Meditation", Meditation}};
  for (const auto& scene : kScenes)
    if (mode == scene.first) {
      scene.second(canvas);
      return;
    }
  // An unknown mode gets a plain gradient, so the region is still filled and the caller is not
  // told.
  canvas.Shade([](float, float y, uint32_t) { return Mix(0xFF404060u, 0xFF202030u, y); });
}

SArgbImage Blank(unsigned w, unsigned h, uint32_t colour) {
  return SArgbImage{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

// Copies the part's texels over the image, alpha included and without blending. Whatever lies
// beyond the right or bottom edge is cut off, and a start beyond the image copies nothing.
void Stamp(SArgbImage& image, const SArgbImage& part, unsigned x0, unsigned y0) {
  for (unsigned y = 0; y < part.height && y0 + y < image.height; ++y)
    for (unsigned x = 0; x < part.width && x0 + x < image.width; ++x)
      image.pixels[static_cast<size_t>(y0 + y) * image.width + x0 + x] = part.At(x, y);
}

// The slides' frame: a dark ground, lighter at the top where the name stands.
constexpr unsigned kSlideW = 480, kSlideH = 360;
SArgbImage SlideGround() {
  SArgbImage image = Blank(kSlideW, kSlideH, 0);
  for (unsigned y = 0; y < kSlideH; ++y)
    for (unsigned x = 0; x < kSlideW; ++x)
      image.pixels[static_cast<size_t>(y) * kSlideW + x] =
          Mix(0xFF3A2458u, 0xFF140A20u, static_cast<float>(y) / static_cast<float>(kSlideH));
  return image;
}

}  // namespace

SArgbImage SampleGameScene(const std::string& mode, unsigned w, unsigned h) {
  // The black is only a starting value: each scene painter, and the fallback too, first shades its
  // whole region.
  SArgbImage image = Blank(w, h, 0xFF000000u);
  CCanvas canvas(image, 0, 0, w, h);
  PaintScene(mode, canvas);
  return image;
}

SArgbImage SampleChapterCard(const std::string& mode, const std::string& name) {
  // The page draws the card about 200 texels wide on a 1024-wide screen and 160 on
  // an 800-wide one: the name takes a band of a quarter of the card in letters of up
  // to 30 texels, so that it still reads at a glance there.
  constexpr unsigned kSize = 256, kFrame = 8, kBand = 68;
  SArgbImage card = Blank(kSize, kSize, 0xFFE8D8A8u);
  // The scene is 240 x 180 and starts at (8, 8), so it ends at row 188, exactly where the name's
  // band begins. Changing kBand moves both together.
  CCanvas scene(card, kFrame, kFrame, kSize - 2 * kFrame, kSize - kBand - kFrame);
  PaintScene(mode, scene);
  // The band covers rows 188 to 251 and columns 4 to 251, which leaves a border of the card's own
  // colour 4 texels wide.
  for (unsigned y = kSize - kBand; y < kSize - kFrame / 2; ++y)
    for (unsigned x = kFrame / 2; x < kSize - kFrame / 2; ++x)
      card.pixels[static_cast<size_t>(y) * kSize + x] = 0xFF2A1840u;
  const int size = SmoothTextFit(name, kSize - 4 * kFrame, 30, 16);
  // The height works out as 256 - 34 - 2 = 220, the middle of the band's rows 188 to 252.
  PaintSmoothText(card, name, kSize / 2, static_cast<int>(kSize - kBand / 2 - kFrame / 4), size, 0xFFFFF0C0u,
                  0xFF100818u);
  return card;
}

const std::vector<SSampleTutorial>& SampleTutorials() {
  // The list is built on the first call and the same one is returned afterwards, so callers may
  // keep references into it. Each mode here must also be a name in PaintScene's table to get its
  // own scene, and keys past the sixth are not drawn on the key slide.
  static const std::vector<SSampleTutorial> kTutorials = {
      {"LAB.PSS", "LabClean", "Lab cleaning",
       "Clean every dirty tile of the lab floor[br]and never step on a wet one",
       "Arrows walk tile to tile[br]Space or Ctrl with an arrow cleans that tile",
       {{{"^", "v", "<", ">"}, "Walk"}, {{"Space", "Ctrl"}, "+ arrow: clean"}, {{"Esc"}, "Pause"}}},
      {"INVENT.PSS", "Invent", "Invention",
       "Copy the shape in the right glass[br]with glowing cubes in the left one",
       "Arrows walk the whitest face, Enter builds on it[br]hold keypad 1 or 3 to see the sides",
       {{{"^", "v", "<", ">"}, "Move cursor"}, {{"Enter", "Space"}, "Add a cube"}, {{"Del"}, "Remove cube"},
        {{"LMB"}, "Tip yours"}, {{"End", "PgDn"}, "Side views"}, {{"Esc"}, "Pause"}}},
      {"RABBITS.PSS", "Rabbits", "Lost rabbits",
       "Chase all eight rabbits into the rabbit house.[br]Stay on its sand, or caged ones hop out again.",
       "Arrows or W A S D walk, Shift runs[br]move the mouse to turn the camera",
       {{{"^", "v", "<", ">"}, "Walk"}, {{"W", "A", "S", "D"}, "Walk"}, {{"Shift"}, "Run"}, {{"Mouse"}, "Turn camera"},
        {{"Esc"}, "Pause"}}},
      {"BOAT.PSS", "Boat", "Rowing race",
       "Row to the lilies before Oli does[br]win with more than 5 of the 12",
       "Q and A row the left oar, E and D the right[br]one oar alone turns the boat",
       {{{"Q"}, "Left pull"}, {{"A"}, "Left back"}, {{"E"}, "Right pull"}, {{"D"}, "Right back"},
        {{"Esc"}, "Pause"}}},
      {"KITTEN.PSS", "Kitten", "Save the kitten",
       "Fill the train's van with 13 pillows[br]so that the kitten can jump down",
       "Space raises Luna's hand for a pillow[br]Q and E turn the rails, mouse circles wind the train",
       {{{"Space"}, "Raise hand"}, {{"Q"}, "Rails left"}, {{"E"}, "Rails right"}, {{"Mouse"}, "Circle: wind"},
        {{"Esc"}, "Pause"}}},
      {"HITIT.PSS", "HitIt", "Hit It",
       "Swing the bat as the robot jumps[br]and send it as far as you can",
       "Hold Space to crouch the robot, let go to jump[br]hold Ctrl to raise the bat, let go to swing",
       {{{"Space"}, "Robot jump"}, {{"Ctrl", "LMB"}, "Swing bat"}, {{"^", "v", "<", ">"}, "Steer robot"},
        {{"Esc"}, "Pause"}}},
      {"DRESS.PSS", "DressingLuna", "Dressing",
       "Choose Luna's clothes[br]and dress her up",
       "Left and Right pick a piece, Up and Down a group[br]Enter dresses Luna, W and S scroll",
       {{{"<", ">"}, "Pick piece"}, {{"^", "v"}, "Pick group"}, {{"Enter"}, "Dress up"},
        {{"W", "S"}, "Scroll"}}},
      {"COMBAT.PSS", "CombatInWorld", "Battle",
       "Your pet fights when its time bar is full[br]empty the enemy's energy first",
       "Left and Right choose an attack, Enter strikes[br]Y, N and L show the fighters' numbers",
       {{{"<", ">"}, "Choose"}, {{"Enter", "Space"}, "Strike"}, {{"Y"}, "Your pet"}, {{"N"}, "The enemy"},
        {{"L"}, "Last hit"}}},
      {"ARROWS.PSS", "ArrowWorld", "Archery",
       "Hit the three targets near their middle[br]and earn a shot at the apple",
       "Hold Space or the left button, steer with the mouse[br]centre the mouse, let go when the bull rests",
       {{{"Space", "LMB"}, "Aim, shoot"}, {{"Mouse"}, "Steer scope"}, {{"Esc"}, "Pause"}}},
      {"RIVER.PSS", "River", "River crossing",
       "Cross the river on the stones[br]the sinking ones will not carry Luna",
       "Press the arrow shown on a stone[br]of the next row to jump onto it",
       {{{"^", "v", "<", ">"}, "Jump"}, {{"Esc"}, "Pause"}}},
      {"SPLASH.PSS", "Meditation", "Meditation",
       "Fill your yellow bar before the green one[br]and the crow drops its prize",
       "Circle the mouse to fill your bar[br]press each arrow as your bar passes it",
       {{{"Mouse"}, "Circle: fill"}, {{"^", "v", "<", ">"}, "Shown arrow"}, {{"Esc"}, "Pause"}}},
  };
  return kTutorials;
}

SArgbImage SampleGoalSlide(const SSampleTutorial& tutorial) {
  SArgbImage slide = SlideGround();
  PaintSmoothText(slide, tutorial.name, kSlideW / 2, 58, SmoothTextFit(tutorial.name, kSlideW - 40, 44, 24),
                  0xFFFFF0C0u, 0xFF100818u);
  // The title stands between the name and the scene; the prompts below the scene.
  constexpr unsigned kSceneW = 300, kSceneH = 96, kSceneY = 160;
  // The extra 8 texels are a frame, 4 on each side, in the same colour as the chapter card's
  // border. Painting into a separate picture first lets Stamp place scene and frame together.
  SArgbImage framed = Blank(kSceneW + 8, kSceneH + 8, 0xFFE8D8A8u);
  CCanvas canvas(framed, 4, 4, kSceneW, kSceneH);
  PaintScene(tutorial.mode, canvas);
  // Centred, the framed scene starts at column (480 - 300 - 8) / 2 = 86 and covers rows 160 to
  // 263.
  Stamp(slide, framed, (kSlideW - kSceneW - 8) / 2, kSceneY);
  return slide;
}

SArgbImage SampleKeySlide(const SSampleTutorial& tutorial) {
  SArgbImage slide = SlideGround();
  // Three keys a row: the first row above the title, the second between the title
  // and the prompts. Every key's words in one size, the largest that fits them all.
  const unsigned rowsY[2] = {22, 180};
  constexpr unsigned kCell = kSlideW / 3;
  int size = 20;
  // The smallest fitting size over all the keys wins. Each text is measured against its cell's 160
  // texels less 10, so that neighbours do not touch.
  for (const SSlideKey& key : tutorial.keys)
    size = std::min(size, SmoothTextFit(key.does, static_cast<int>(kCell) - 10, 20, 11));
  // The limit of six protects rowsY, which has two entries for i / 3 to choose from.
  for (size_t i = 0; i < tutorial.keys.size() && i < 6; ++i) {
    const SSlideKey& key = tutorial.keys[i];
    // The cells' middles are at 80, 240 and 400. Key 4, for example, falls in column 1 of the
    // second row: cx = 240, y = 180.
    const unsigned cx = kCell * static_cast<unsigned>(i % 3) + kCell / 2, y = rowsY[i / 3];
    unsigned width = 0;
    std::vector<SArgbImage> caps;
    for (const std::string& caption : key.caps) {
      // Captions of more than two characters, such as Space or Esc, ask for a wide cap; single
      // letters and arrows get a square one. The widths are added up from the finished caps, so
      // the row can be placed before it is stamped.
      caps.push_back(SampleKeyCap(caption, caption.size() > 2 ? 56 : 32, 32, 0xFFE0D8C8u));
      width += caps.back().width + 4;
    }
    // The inner minimum stops the unsigned subtraction from wrapping round when a row of caps is
    // wider than the space left of its middle; such a row starts at column 0.
    unsigned x = cx - std::min(cx, width / 2);
    for (const SArgbImage& cap : caps) {
      Stamp(slide, cap, x, y + 8);
      x += cap.width + 4;
    }
    PaintSmoothText(slide, key.does, static_cast<int>(cx), static_cast<int>(y + 62), size, 0xFFFFF0C0u,
                    0xFF100818u);
  }
  return slide;
}
