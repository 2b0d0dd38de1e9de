// Reading a stretch of a file ahead on a thread of its own: every record comes
// back once, in order, whoever read its slice; the file ending early, and the
// owner stopping before the end, leave nothing hanging. This program also runs
// under ThreadSanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Ostrel_src/CReadAhead.h"
#include "Ostrel_src/CVFS.h"
#include "platform/win/PlatTime.h"
#include "support/ParamName.h"
#include "support/TempDir.h"

namespace {

// Bytes whose value depends on their offset, so a byte from the wrong place shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
  return bytes;
}

class CReadAheadFile {
 public:
  explicit CReadAheadFile(const std::string& bytes) : m_cwd(m_dir.Path()) {
    m_dir.Write("QW_BigFile/data.bin", bytes);
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    m_pFile = m_opener->Open("data.bin");
  }
  CBufferedFile* File() { return m_pFile; }

 private:
  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
  std::unique_ptr<CFileOpener> m_opener;
  CBufferedFile* m_pFile = nullptr;
};

struct SReadAheadCase {
  const char* what;
  int header;   // bytes read through the window before the stretch
  int records;  // records in the stretch
  int recordBytes;
  int perSlice;
  int most;         // records asked for at a time
  int ownerPauses;  // slices after which the owner pauses 1 ms (the ring fills up)
  bool threaded;
};

class CReadAheadTest : public testing::TestWithParam<SReadAheadCase> {};

TEST_P(CReadAheadTest, GivesEveryRecordInOrderAndLeavesTheFileAfterThem) {
  const SReadAheadCase& c = GetParam();
  const int64_t stretch = int64_t(c.records) * c.recordBytes;
  const std::string bytes = Pattern(size_t(c.header + stretch + 4));
  CReadAheadFile data(bytes);
  CBufferedFile* file = data.File();
  std::string header(size_t(c.header), '\0');
  if (c.header)
    file->Read(header.data(), c.header, true);

  int taken = 0, calls = 0;
  {
    CReadAhead ahead(file, stretch, c.recordBytes, c.perSlice);
    EXPECT_EQ(ahead.IsThreaded(), c.threaded);
    const uint8_t* records = nullptr;
    for (int count; (count = ahead.Take(c.most, &records)) > 0; ++calls) {
      ASSERT_LE(count, c.most);
      // A take never runs past the end of its slice.
      ASSERT_LE(taken % c.perSlice + count, c.perSlice) << "at record " << taken;
      const size_t at = size_t(c.header) + size_t(taken) * c.recordBytes;
      ASSERT_EQ(std::memcmp(records, bytes.data() + at, size_t(count) * c.recordBytes), 0) << "at record " << taken;
      taken += count;
      if (calls < c.ownerPauses)
        Plat_Sleep(1);
    }
    EXPECT_FALSE(ahead.Failed());
    EXPECT_EQ(ahead.Take(c.most, &records), 0);
  }
  EXPECT_EQ(taken, c.records);
  EXPECT_EQ(file->GetPosition(), c.header + stretch);
  EXPECT_EQ(file->ReadDword(), uint32_t(uint8_t(bytes[size_t(c.header + stretch)])) |
                                   uint32_t(uint8_t(bytes[size_t(c.header + stretch + 1)])) << 8 |
                                   uint32_t(uint8_t(bytes[size_t(c.header + stretch + 2)])) << 16 |
                                   uint32_t(uint8_t(bytes[size_t(c.header + stretch + 3)])) << 24);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, CReadAheadTest,
    testing::Values(
        SReadAheadCase{"two slices read by the owner", 13, 200, 30, 100, 64, 0, false},
        SReadAheadCase{"an empty stretch", 5, 0, 30, 100, 64, 0, false},
        SReadAheadCase{"many slices, the last one short", 13, 4000, 30, 97, 1000, 0, true},
        SReadAheadCase{"takes smaller than a slice", 0, 3000, 18, 256, 50, 0, true},
        SReadAheadCase{"records straddling the window", 65530, 5000, 22, 300, 7, 0, true},
        SReadAheadCase{"the ring full while the owner pauses", 13, 6000, 30, 100, 100, 12, true}),
    SCaseName{});

TEST(ReadAhead, AFileEndingEarlyGivesTheWholeRecordsItHoldsThenFails) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "without a thread");
    // The stretch claims slices of 100 records of 10 bytes; the file holds
    // whole records and half of one more in the last slice it reaches.
    const int slices = threaded ? 10 : 2;
    const int whole = threaded ? 455 : 155;
    const std::string bytes = Pattern(size_t(whole) * 10 + 5);
    CReadAheadFile data(bytes);
    CReadAhead ahead(data.File(), int64_t(slices) * 1000, 10, 100);
    EXPECT_EQ(ahead.IsThreaded(), threaded);
    const uint8_t* records = nullptr;
    int taken = 0;
    for (int count; (count = ahead.Take(1000, &records)) > 0; taken += count)
      ASSERT_EQ(std::memcmp(records, bytes.data() + taken * 10, size_t(count) * 10), 0);
    EXPECT_EQ(taken, whole);
    EXPECT_TRUE(ahead.Failed());
  }
}

TEST(ReadAhead, StoppingBeforeTheEndJoinsTheReaderAndLeavesTheFileAfterTheRecordsTaken) {
  const std::string bytes = Pattern(200000);
  CReadAheadFile data(bytes);
  {
    CReadAhead ahead(data.File(), 200000, 20, 50);
    const uint8_t* records = nullptr;
    ASSERT_EQ(ahead.Take(30, &records), 30);
    // The reader fills the ring and waits for room that never comes.
    Plat_Sleep(5);
    ASSERT_EQ(ahead.Take(30, &records), 20);
    ASSERT_EQ(ahead.Take(5, &records), 5);
  }
  EXPECT_EQ(data.File()->GetPosition(), 55 * 20);
}

}  // namespace
