// The RIFF wave reader: format variants with extra chunks, piecewise reads and
// rewinds, and the malformed files it must refuse.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sound/PlatWave.h"
#include "support/HandBytes.h"
#include "support/TempDir.h"
#include "tools/formats/WaveWriter.h"

namespace {

// Feeds wave files to CPlatWaveReader and checks the parsed format, the data bytes and the error
// for each kind of damage. Good files come from WriteWave or are laid out byte by byte; bad ones
// are good files changed by a small function before they are saved. The tests open the reader
// first, then query the format and size, and read until Read returns 0; ResetFile returns to the
// start of the data. Two parameter tables, SVariant and SBroken, drive most of the cases.
struct SVariant {
  const char* name;
  int channels, bits, rate;
  bool extraChunks;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// raw bytes of the parameter.
void PrintTo(const SVariant& v, std::ostream* os) { *os << v.name; }

class PlatWaveVariants : public testing::TestWithParam<SVariant> {};

TEST_P(PlatWaveVariants, ReadsFormatAndSamplesExactly) {
  const SVariant& v = GetParam();
  SWaveDesc desc;
  desc.channels = v.channels;
  desc.bitsPerSample = v.bits;
  desc.sampleRate = v.rate;
  // With 301 frames the mono 8-bit variant has an odd data size, so it also covers data that needs
  // a padding byte in RIFF.
  desc.samples = MakeSineTone(441.0, 301, v.rate, v.channels, 20000.0);
  if (v.extraChunks) {
    desc.chunksBeforeFormat.push_back({"LIST", "INFOISFT\x05\0\0\0odd!x"});  // odd size: padded
    // The explicit length keeps the zero bytes, at which a plain literal would be cut. The value
    // is 0x012D, the 301 frames of the tone.
    desc.chunksBeforeData.push_back({"fact", std::string("\x2d\x01\0\0", 4)});
    desc.chunksAfterData.push_back({"JUNK", "trailing"});
  }
  std::string bytes = WriteWave(desc);
  CTempDir dir;
  dir.Write("tone.wav", bytes);

  CPlatWaveReader reader;
  ASSERT_TRUE(reader.Open(dir.File("tone.wav")));
  const SPlatWaveFormat& f = reader.GetFormat();
  EXPECT_EQ(f.formatTag, PLAT_WAVE_FORMAT_PCM);
  EXPECT_EQ(f.channels, v.channels);
  EXPECT_EQ(f.bitsPerSample, v.bits);
  EXPECT_EQ(f.samplesPerSec, static_cast<uint32_t>(v.rate));
  EXPECT_EQ(f.blockAlign, v.channels * v.bits / 8);
  EXPECT_TRUE(f.extra.empty());
  // The samples of both channels are counted in the vector, so the size is 301 bytes for mono
  // 8-bit and 602 * 2 = 1204 for stereo 16-bit. A padding byte is not part of it.
  const uint32_t size = static_cast<uint32_t>(desc.samples.size() * v.bits / 8);
  ASSERT_EQ(reader.GetDataSize(), size);

  // The data chunk's bytes, read in uneven pieces, then again after a rewind.
  size_t dataAt = bytes.find("data") + 8;
  std::string expected = bytes.substr(dataAt, size);
  for (int pass = 0; pass < 2; ++pass) {
    std::string got;
    // The piece size divides none of the data sizes, so each pass ends in a short read: 1204 bytes
    // come as 12 pieces of 97 and one of 40. The loop then needs a read of 0 to finish.
    char piece[97];
    while (uint32_t n = reader.Read(piece, sizeof piece))
      got.append(piece, n);
    EXPECT_EQ(got, expected) << "pass " << pass;
    ASSERT_TRUE(reader.ResetFile());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PlatWaveVariants,
                         testing::Values(SVariant{"Mono16_44k", 1, 16, 44100, false},
                                         SVariant{"Stereo16_44k", 2, 16, 44100, true},
                                         SVariant{"Mono8_22k", 1, 8, 22050, true},
                                         SVariant{"Stereo8_22k", 2, 8, 22050, false},
                                         SVariant{"Mono16_22k", 1, 16, 22050, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stereo 16-bit wave laid out by hand, every field checked.
TEST(PlatWave, HandLaidFileReadsEveryField) {
  std::string f;
  f += Bytes({'R', 'I', 'F', 'F'});               // chunk id
  f += Bytes({0x2C, 0x00, 0x00, 0x00});           // chunk size 44: "WAVE" + fmt chunk 24 + data chunk 16
  f += Bytes({'W', 'A', 'V', 'E'});               // form type
  f += Bytes({'f', 'm', 't', ' '});               // format chunk id
  f += Bytes({0x10, 0x00, 0x00, 0x00});           // size 16
  f += Bytes({0x01, 0x00});                       // format tag 1 (PCM)
  f += Bytes({0x02, 0x00});                       // channels 2
  f += Bytes({0x22, 0x56, 0x00, 0x00});           // samples per second 22050
  f += Bytes({0x88, 0x58, 0x01, 0x00});           // average bytes per second 88200
  f += Bytes({0x04, 0x00});                       // block align 4
  f += Bytes({0x10, 0x00});                       // bits per sample 16
  f += Bytes({'d', 'a', 't', 'a'});               // data chunk id
  f += Bytes({0x08, 0x00, 0x00, 0x00});           // size 8
  f += Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});  // two frames of two samples
  CTempDir dir;
  dir.Write("hand.wav", f);
  CPlatWaveReader reader;
  ASSERT_TRUE(reader.Open(dir.Path() + "/hand.wav"));
  const SPlatWaveFormat& format = reader.GetFormat();
  EXPECT_EQ(format.formatTag, PLAT_WAVE_FORMAT_PCM);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  EXPECT_EQ(format.avgBytesPerSec, 88200u);
  EXPECT_EQ(format.blockAlign, 4);
  EXPECT_EQ(format.bitsPerSample, 16);
  EXPECT_TRUE(format.extra.empty());
  EXPECT_EQ(reader.GetDataSize(), 8u);
  uint8_t samples[16] = {};
  // Asks for 16 bytes when the chunk holds 8; the reader must return what there is and stop at the
  // end of the chunk.
  ASSERT_EQ(reader.Read(samples, sizeof samples), 8u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(samples[i], i + 1);
}

TEST(PlatWave, NonPcmFormatKeepsItsExtension) {
  SWaveDesc desc;
  desc.formatTag = 3;
  desc.samples = {1, 2, 3, 4};
  // The first two bytes are the extension's own length, 2 in little-endian order. The reader takes
  // them off, so only 0xAB and 0xCD are expected in extra.
  desc.formatExtra = std::string("\x02\0\xAB\xCD", 4);
  CTempDir dir;
  dir.Write("f.wav", WriteWave(desc));
  CPlatWaveReader reader;
  ASSERT_TRUE(reader.Open(dir.File("f.wav")));
  EXPECT_EQ(reader.GetFormat().formatTag, 3);
  EXPECT_EQ(reader.GetFormat().extra, (std::vector<uint8_t>{0xAB, 0xCD}));
}

// Overwrites four bytes in little-endian order without changing the length, so at + 4 must not
// exceed the size of the string. For example, 14 is stored as 0E 00 00 00.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// One kind of damage and the error it must lead to. The damage is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct SBroken {
  const char* name;
  EPlatWaveError error;
  void (*damage)(std::string&);
};

void PrintTo(const SBroken& b, std::ostream* os) { *os << b.name; }

class PlatWaveMalformed : public testing::TestWithParam<SBroken> {};

TEST_P(PlatWaveMalformed, IsRefused) {
  SWaveDesc desc;
  desc.samples = MakeSineTone(440.0, 64, 44100, 1, 1000.0);
  std::string bytes = WriteWave(desc);
  GetParam().damage(bytes);
  CTempDir dir;
  dir.Write("bad.wav", bytes);
  CPlatWaveReader reader;
  EXPECT_FALSE(reader.Open(dir.File("bad.wav")));
  EXPECT_EQ(reader.GetError(), GetParam().error);
  // A refused file must leave the reader empty, with no size and nothing to read, even where the
  // format was parsed before the fault was met.
  EXPECT_EQ(reader.GetDataSize(), 0u);
  char b[8];
  EXPECT_EQ(reader.Read(b, sizeof b), 0u);
}

// Offsets in the writer's plain layout: RIFF header 0..11, "fmt " at 12 (16 bytes
// of format at 20), "data" at 36 with its size at 40.
INSTANTIATE_TEST_SUITE_P(
    Files, PlatWaveMalformed,
    testing::Values(
        SBroken{"NotRiff", EPlatWaveError::NotRiffWave, [](std::string& s) { s.replace(0, 4, "RIFX"); }},
        SBroken{"NotWave", EPlatWaveError::NotRiffWave, [](std::string& s) { s.replace(8, 4, "AVI "); }},
        SBroken{"TooShortForHeader", EPlatWaveError::NotRiffWave, [](std::string& s) { s.resize(10); }},
        SBroken{"NoFormat", EPlatWaveError::BadFormat, [](std::string& s) { s.replace(12, 4, "fmX "); }},
        SBroken{"FormatOf14Bytes", EPlatWaveError::BadFormat,
                [](std::string& s) {
                  // A 14-byte "fmt " followed by a 2-byte filler chunk header would not
                  // fit; shrink the chunk and hide the last two bytes in padding.
                  PutU32(s, 16, 14);
                  // Bytes 34 and 35 hold the bits per sample, the last field of the format.
                  // Without them the data chunk starts at 34, right where the 14-byte chunk ends
                  // (20 + 14).
                  s.erase(34, 2);
                  // The RIFF size leaves out its own 8-byte header. It is set to match the shorter
                  // file so that the format is the only thing left to refuse.
                  PutU32(s, 4, static_cast<uint32_t>(s.size() - 8));
                }},
        SBroken{"NoData", EPlatWaveError::NoData, [](std::string& s) { s.replace(36, 4, "dat "); }},
        SBroken{"DataPastEnd", EPlatWaveError::BadChunkSize, [](std::string& s) { PutU32(s, 40, 0x7FFFFFF0u); }},
        SBroken{"RiffPastEnd", EPlatWaveError::BadChunkSize, [](std::string& s) { PutU32(s, 4, 0xFFFFFFF0u); }},
        SBroken{"TruncatedData", EPlatWaveError::BadChunkSize,
                [](std::string& s) {
                  // The size field at 40 still promises the 10 bytes cut off here, so the data
                  // chunk now runs past the end of the file.
                  s.resize(s.size() - 10);
                  // With the RIFF size corrected, the error must come from the data chunk and not
                  // from the outer size.
                  PutU32(s, 4, static_cast<uint32_t>(s.size() - 8));
                }},
        SBroken{"NonPcmWithoutExtension", EPlatWaveError::BadFormat,
                [](std::string& s) { s[20] = 2; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatWave, MissingFileCannotOpen) {
  CTempDir dir;
  CPlatWaveReader reader;
  EXPECT_FALSE(reader.Open(dir.File("none.wav")));
  // A file that is not there has an error of its own, apart from those for bad contents.
  EXPECT_EQ(reader.GetError(), EPlatWaveError::CannotOpen);
}

}  // namespace
