// ".wav" files (RIFF "WAVE": a "fmt " chunk and a "data" chunk) for tests and the
// sample game: 8- or 16-bit PCM, mono or stereo, any rate, with optional extra
// chunks around the two the game reads, and tone generators for the samples.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SWaveChunk {
  std::string id;  // four characters
  std::string bytes;
};

struct SWaveDesc {
  int channels = 1;          // 1 or 2
  int bitsPerSample = 16;    // 8 or 16
  int sampleRate = 44100;    // 22050, 44100...
  // Interleaved samples in -32768..32767; 8-bit files keep the top byte (offset by 128).
  std::vector<int16_t> samples;
  std::vector<SWaveChunk> chunksBeforeFormat;  // e.g. "LIST" or "JUNK"
  std::vector<SWaveChunk> chunksBeforeData;    // e.g. "fact"
  std::vector<SWaveChunk> chunksAfterData;
  // Extra bytes after the 16 of the format (a format extension size and its bytes).
  std::string formatExtra;
  uint16_t formatTag = 1;  // 1 = PCM
};

// The whole file. Odd-sized chunks get their pad byte.
std::string WriteWave(const SWaveDesc& desc);

// A sine tone: frames of `channels` equal samples, amplitude 0..32767.
std::vector<int16_t> MakeSineTone(double frequency, int frames, int sampleRate, int channels, double amplitude);
