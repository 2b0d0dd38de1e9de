// The ".wav" writer and tone generator.
#include "tools/formats/WaveWriter.h"

#include <cmath>

#include "tools/formats/ByteWriter.h"

namespace {

// Assembles a wave file from the inside out: a chunk's bytes are complete before their size is
// written in front, so no size needs patching later. WriteWave collects its chunks in a body that
// becomes the "RIFF" chunk, and MakeSineTone supplies interleaved samples for it.
void Chunk(CByteWriter& w, const std::string& id, const std::string& bytes) {
  w.Bytes(id.substr(0, 4)).U32(static_cast<uint32_t>(bytes.size())).Bytes(bytes);
  // The pad byte is not counted in the size: 3 bytes record size 3 but occupy 4, keeping the next
  // chunk on an even offset.
  if (bytes.size() & 1)
    w.U8(0);
}

}  // namespace

std::string WriteWave(const SWaveDesc& desc) {
  const int bytesPerSample = desc.bitsPerSample / 8;
  CByteWriter format;
  format.U16(desc.formatTag)
      .U16(static_cast<uint16_t>(desc.channels))
      .U32(static_cast<uint32_t>(desc.sampleRate))
      .U32(static_cast<uint32_t>(desc.sampleRate * desc.channels * bytesPerSample))
      .U16(static_cast<uint16_t>(desc.channels * bytesPerSample))
      .U16(static_cast<uint16_t>(desc.bitsPerSample))
      .Bytes(desc.formatExtra);

  CByteWriter data;
  for (int16_t s : desc.samples) {
    // 8-bit wave samples are unsigned, so the top byte's -128..127 moves to 0..255 and silence
    // becomes 128.
    if (desc.bitsPerSample == 8)
      data.U8(static_cast<uint8_t>((s >> 8) + 128));
    else
      data.I16(s);
  }

  CByteWriter body;
  body.Bytes("WAVE");
  for (const auto& c : desc.chunksBeforeFormat)
    Chunk(body, c.id, c.bytes);
  Chunk(body, "fmt ", format.Data());
  for (const auto& c : desc.chunksBeforeData)
    Chunk(body, c.id, c.bytes);
  Chunk(body, "data", data.Data());
  for (const auto& c : desc.chunksAfterData)
    Chunk(body, c.id, c.bytes);

  CByteWriter file;
  Chunk(file, "RIFF", body.Data());
  return file.Data();
}

std::vector<int16_t> MakeSineTone(double frequency, int frames, int sampleRate, int channels, double amplitude) {
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * channels);
  // Radians per frame: 441 Hz at a rate of 44100 completes a cycle every 100 frames.
  const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
  for (int i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(step * i)));
    for (int c = 0; c < channels; ++c)
      samples.push_back(v);
  }
  return samples;
}
