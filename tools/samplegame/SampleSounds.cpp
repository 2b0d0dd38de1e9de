// Sounds of the sample game: a short looping tune for every background music the
// game modes start ("bg\<name>.wav" in the data folder) and generated effects for
// the sound names the engine and the menus play: the menu sounds, the footsteps
// of the three surfaces, the river stones' stereo pair and the sector change.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source, so the folder is the same on every build.
class CNoise {
 public:
  double Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
  }

 private:
  uint32_t m_state = 12345;
};

int16_t Clip(double v) { return static_cast<int16_t>(std::lround(std::max(-1.0, std::min(1.0, v)) * 32767.0)); }

// Fades in and out over a few milliseconds so nothing clicks.
double Envelope(int i, int n, int rate, double attack = 0.005, double release = 0.02) {
  double t = static_cast<double>(i) / rate, left = static_cast<double>(n - i) / rate;
  return std::min({1.0, t / attack, left / release});
}

bool WriteMono(const SSampleGame& game, const std::string& name, const std::vector<int16_t>& samples) {
  SWaveDesc d;
  d.samples = samples;
  return WriteGameFile(game.Data(), name + ".wav", WriteWave(d));
}

// A pitch sweep from f0 to f1 (menu blips, chimes).
std::vector<int16_t> Sweep(double f0, double f1, double seconds, double amplitude) {
  const int rate = 44100, n = static_cast<int>(seconds * rate);
  std::vector<int16_t> s(n);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    double f = f0 + (f1 - f0) * i / n;
    phase += 2 * kPi * f / rate;
    s[i] = Clip(amplitude * Envelope(i, n, rate) * std::sin(phase));
  }
  return s;
}

// A step: noise through a one-pole low-pass, decaying fast. Brighter for stone.
std::vector<int16_t> Step(CNoise& noise, double brightness, double seconds) {
  const int rate = 44100, n = static_cast<int>(seconds * rate);
  std::vector<int16_t> s(n);
  double y = 0;
  for (int i = 0; i < n; ++i) {
    y += brightness * (noise.Next() - y);
    s[i] = Clip(0.8 * Envelope(i, n, rate, 0.002, seconds * 0.8) * std::exp(-8.0 * i / n) * y / brightness * 0.3);
  }
  return s;
}

// A knock of two damped partials (the river stones).
std::vector<int16_t> Knock(double f, double seconds) {
  const int rate = 44100, n = static_cast<int>(seconds * rate);
  std::vector<int16_t> s(n);
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double v = std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 2.76 * t);
    s[i] = Clip(0.4 * Envelope(i, n, rate, 0.001) * std::exp(-12.0 * t) * v);
  }
  return s;
}

// A tune of eight half-second notes on a pentatonic scale over a soft drone,
// stereo at 22050 Hz; every note ends at silence so the loop is seamless.
std::vector<int16_t> Tune(double root, const int (&notes)[8]) {
  static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  const int rate = 22050, noteFrames = rate / 2;
  std::vector<int16_t> s;
  s.reserve(static_cast<size_t>(8) * noteFrames * 2);
  for (int k = 0; k < 8; ++k) {
    double f = root * std::pow(2.0, scale[notes[k] % 8] / 12.0);
    for (int i = 0; i < noteFrames; ++i) {
      double t = static_cast<double>(i) / rate;
      double env = Envelope(i, noteFrames, rate, 0.01, 0.15);
      double lead = env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
      // The drone has a whole number of periods per note, so it joins up.
      double drone = 0.25 * std::sin(2 * kPi * 110.0 * t);
      s.push_back(Clip(0.3 * lead + 0.2 * drone));
      s.push_back(Clip(0.25 * lead + 0.25 * drone));
    }
  }
  return s;
}

}  // namespace

bool BuildSounds(const SSampleGame& game) {
  struct STrack {
    const char* name;
    double root;
    int notes[8];
  };
  static const STrack tracks[] = {
      {"bg\\menu", 261.63, {0, 2, 4, 2, 3, 4, 5, 4}},     {"bg\\sector1", 293.66, {0, 3, 4, 3, 2, 1, 2, 0}},
      {"bg\\luna_dom", 220.00, {4, 3, 2, 0, 2, 3, 4, 2}}, {"bg\\lab", 329.63, {0, 5, 3, 6, 2, 4, 1, 3}},
      {"bg\\lodka", 246.94, {0, 1, 2, 3, 4, 3, 2, 1}},    {"bg\\dressing", 349.23, {4, 5, 6, 5, 4, 2, 3, 2}},
      {"bg\\kotionok", 392.00, {0, 2, 0, 4, 0, 5, 4, 2}},
  };
  for (const STrack& t : tracks) {
    SWaveDesc d;
    d.channels = 2;
    d.sampleRate = 22050;
    d.samples = Tune(t.root, t.notes);
    if (!WriteGameFile(game.Data(), std::string(t.name) + ".wav", WriteWave(d)))
      return false;
  }

  bool ok = WriteMono(game, "General\\Sounds\\menumove", Sweep(880, 990, 0.06, 0.4)) &&
            WriteMono(game, "General\\Sounds\\menuX", Sweep(660, 1320, 0.15, 0.5)) &&
            WriteMono(game, "General\\Sounds\\menuback", Sweep(880, 440, 0.15, 0.5)) &&
            WriteMono(game, "General\\Sounds\\test", Sweep(1000, 1000, 0.3, 0.5)) &&
            WriteMono(game, "World\\Sounds\\NextSector", Sweep(523, 1046, 0.5, 0.4)) &&
            WriteMono(game, "World\\Sounds\\dx_soundL", Knock(420, 0.35)) &&
            WriteMono(game, "World\\Sounds\\dx_soundR", Knock(510, 0.35));
  // Footsteps: "l"/"p" for the two feet, grass ("noga", 3 each), sand ("noga_p")
  // and stone ("noga_k", 2 each).
  CNoise noise;
  struct SSurface {
    const char* base;
    int count;
    double brightness;
  };
  for (const SSurface& s : {SSurface{"noga", 3, 0.08}, SSurface{"noga_p", 2, 0.2}, SSurface{"noga_k", 2, 0.6}})
    for (const char* foot : {"l", "p"})
      for (int i = 1; i <= s.count && ok; ++i)
        ok = WriteMono(game, std::string("World\\Sounds\\") + foot + s.base + std::to_string(i),
                       Step(noise, s.brightness, 0.12 + 0.01 * i));
  return ok;
}
