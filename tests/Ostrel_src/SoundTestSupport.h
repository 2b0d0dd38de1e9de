// A data folder in a temporary working directory with the file opener over it,
// wave files written into it, and renders of the process's mixer.
#pragma once
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "platform/sound/PlatMixer.h"
#include "support/TempDir.h"
#include "tools/formats/WaveWriter.h"

class CSoundDataFolder {
 public:
  CSoundDataFolder() : m_cwd(m_dir.Path()) { g_pFileOpener = new CFileOpener("QW_BigFile\\"); }
  ~CSoundDataFolder() {
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
  }
  // Writes QW_BigFile\<name>.wav.
  void Wave(const std::string& name, const SWaveDesc& desc) const { m_dir.Write("QW_BigFile/" + name + ".wav", WriteWave(desc)); }
  void Raw(const std::string& relative, const std::string& bytes) const { m_dir.Write("QW_BigFile/" + relative, bytes); }

 private:
  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
};

inline SWaveDesc MonoWave(std::vector<int16_t> samples, int rate = 44100) {
  SWaveDesc d;
  d.sampleRate = rate;
  d.samples = std::move(samples);
  return d;
}

// Distinct non-zero values, so misplaced frames and gains both show.
inline std::vector<int16_t> SoundPattern(int frames, int channels = 1) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<int16_t>(1000 + (i * 53 + c * 7919) % 20000));
  return s;
}

inline std::vector<float> RenderMixer(int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  Plat_GetMixer().Render(out.data(), frames);
  return out;
}

inline float SampleValue(int16_t s) { return s / 32768.0f; }
