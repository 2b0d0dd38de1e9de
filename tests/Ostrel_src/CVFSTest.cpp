// The file opener over the data folder and the 64 KB windowed reader.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "support/ParamName.h"
#include "support/TempDir.h"
#include "tools/formats/ByteWriter.h"

namespace {

// Runs CFileOpener and the CBufferedFile objects it hands out against real files in a temporary
// data folder. A test writes known bytes, opens them by a backslash name and compares what reads,
// seeks and end-of-file checks give with what was written. Sizes and offsets are built from
// kWindow, so that reads fall before, on and across the edge of the reader's window. The fixture
// enters the temporary directory before it makes the opener, because the opener's base path comes
// from the working directory. Reads that must end the process run as death tests.
constexpr int kWindow = CBufferedFile::WINDOW_SIZE;

// Bytes whose value depends on their offset, so a byte from the wrong place shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  // i * 7 alone repeats after 256 bytes, so the number of the 256-byte block is added: offset 0
  // gives 0, offset 1 gives 7 and offset 256 gives 1.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + (i >> 8)) & 0xFF);
  return bytes;
}

// Counts the entries of the process's descriptor directory. The total includes ".", ".." and the
// descriptor opendir itself uses, so only the difference between two calls means anything. It is 0
// when the directory can't be opened.
int OpenDescriptors() {
  int count = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d))
      ++count;
    ::closedir(d);
  }
  return count;
}

// A game folder in a temporary directory that is the working directory, with an
// opener over its data folder.
class CVFSTest : public testing::Test {
 protected:
  // m_cwd is declared after m_dir and before m_opener, and that order matters: the opener's
  // initializer must run when the working directory is already the temporary one. Destruction goes
  // the other way round, so the opener goes first.
  CVFSTest() : m_cwd(m_dir.Path()) {}

  void Write(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }
  // A failed open is recorded but doesn't stop the test, so a caller that goes on to use the
  // pointer may need its own ASSERT_NE. The file belongs to the opener, which closes whatever is
  // still open when it is deleted.
  CBufferedFile* Open(const char* name) {
    CBufferedFile* file = m_opener->Open(name);
    EXPECT_NE(file, nullptr) << name;
    return file;
  }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
  std::unique_ptr<CFileOpener> m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
};

TEST_F(CVFSTest, BasePathIsTheWorkingDirectoryAndTheDataFolder) {
  EXPECT_EQ(m_opener->GetBasePath(), m_dir.Path() + "\\QW_BigFile\\");
}

TEST_F(CVFSTest, FindsAFileWhoseNameOnDiskDiffersInCase) {
  Write("fonts/hel.fnt", "font bytes");
  CBufferedFile* file = Open("Fonts\\HEL.fnt");
  ASSERT_NE(file, nullptr);
  // One byte more than is read, zeroed, so that the ten bytes end in a terminator for the string
  // comparison.
  char text[11] = {};
  EXPECT_EQ(file->Read(text, 10, true), 10);
  EXPECT_STREQ(text, "font bytes");
  // The name stays as the caller spelled it, while the full path has the spelling and the forward
  // slashes found on disk.
  EXPECT_EQ(file->GetName(), "Fonts\\HEL.fnt");
  EXPECT_EQ(m_opener->GetFullPath("Fonts\\HEL.fnt"), m_dir.Path() + "/QW_BigFile/fonts/hel.fnt");
  m_opener->Close(file);
}

TEST_F(CVFSTest, AMissingFileGivesNull) {
  EXPECT_EQ(m_opener->Open("Fonts\\missing.fnt"), nullptr);
  // A failed open must not leave an entry behind in the opener's count.
  EXPECT_EQ(m_opener->GetOpenCount(), 0);
}

TEST_F(CVFSTest, ALongRelativePathOpensWithoutOverrun) {
  // Ten folders of 59 characters: 600 characters with their separators, well past
  // the 512 characters a fixed path buffer would hold.
  std::string disk, name;
  for (int i = 0; i < 10; ++i) {
    // The last letter runs from a to j, so the ten folder names differ. The disk has them in lower
    // case and the request in upper case, which makes the lookup match without regard to case at
    // each level of the path.
    std::string folder = std::string(58, 'd') + static_cast<char>('a' + i);
    disk += folder + "/";
    name += std::string(58, 'D') + static_cast<char>('A' + i) + "\\";
  }
  disk += "f.bin";
  name += "F.BIN";
  ASSERT_GE(name.size(), 600u);
  Write(disk, "deep");
  CBufferedFile* file = Open(name.c_str());
  ASSERT_NE(file, nullptr);
  // The first byte is the lowest: 'd' 0x64, 'e' 0x65, 'e' 0x65, 'p' 0x70.
  EXPECT_EQ(file->ReadDword(), 0x70656564u);  // "deep"
  m_opener->Close(file);
}

TEST(CVFSFolderTest, AWorkingDirectoryWithABackslashInItsNameIsTakenAsItIs) {
  CTempDir dir;
  std::string odd = dir.Path() + "/odd\\Name";  // one folder whose name holds a backslash
  std::filesystem::create_directories(odd + "/QW_BigFile/fonts");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the opener looks for the file.
  std::ofstream(odd + "/QW_BigFile/fonts/hel.fnt") << "font";
  // Has to come before the opener is made. Only the requested name may have its backslashes taken
  // as separators; the one in this folder's name is part of the name.
  CScopedWorkingDir cwd(odd);
  CFileOpener opener("QW_BigFile\\");
  CBufferedFile* file = opener.Open("Fonts\\HEL.fnt");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->ReadDword(), 0x746E6F66u);  // "font"
  opener.Close(file);
}

TEST_F(CVFSTest, GetFullPathIntoABufferTruncatesAndTerminates) {
  char buffer[24];
  // The filler shows how far the call writes: with a size of 16 it may use bytes 0 to 15, that is
  // 15 characters and the zero, and 16 to 23 must keep their '#'.
  std::memset(buffer, '#', sizeof buffer);
  m_opener->GetFullPath(buffer, 16, "Textures\\Track.bmp");
  EXPECT_EQ(std::strlen(buffer), 15u);
  EXPECT_EQ(std::string(buffer), m_opener->GetFullPath("Textures\\Track.bmp").substr(0, 15));
  for (int i = 16; i < 24; ++i)
    EXPECT_EQ(buffer[i], '#');
}

TEST_F(CVFSTest, CloseAndDeletingTheOpenerCloseEveryFile) {
  Write("a.bin", "a");
  Write("b.bin", "b");
  Write("c.bin", "c");
  // Taken once the fixture's opener exists and before the first open, so an equal count at the end
  // means that the three files gave their descriptors back.
  int before = OpenDescriptors();
  CBufferedFile* a = Open("a.bin");
  Open("b.bin");
  Open("c.bin");
  EXPECT_EQ(m_opener->GetOpenCount(), 3);
  m_opener->Close(a);
  EXPECT_EQ(m_opener->GetOpenCount(), 2);
  m_opener.reset();  // closes the two still open
  EXPECT_EQ(OpenDescriptors(), before);
}

// One buffered read at a position: what comes back and how much.
struct ReadCase {
  const char* what;
  int fileSize;
  int position;
  int count;
  // The smaller of count and the bytes left after position, and 0 for a position outside the file.
  // With a size of kWindow + 5000, a position of kWindow - 10 and a count of 8000 it is 10 + 5000
  // = 5010.
  int expected;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }
};

class CVFSReadTest : public CVFSTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(CVFSReadTest, CopiesTheRightBytesAndCount) {
  const ReadCase& c = GetParam();
  std::string bytes = Pattern(c.fileSize);
  Write("data.bin", bytes);
  CBufferedFile* file = Open("data.bin");
  ASSERT_NE(file, nullptr);
  // Load the window somewhere else first, as a loader that reads on would have.
  char probe;
  // The flag is false because the empty file has no byte to give, and a read that must succeed
  // would end the process.
  file->Read(&probe, 1, false);
  file->SetPosition(c.position);
  std::string out(c.count, '\0');
  EXPECT_EQ(file->Read(out.data(), c.count, false), c.expected);
  // substr throws when its start lies beyond the string, as 150 does for 100 bytes, and -5 turns
  // into a huge unsigned offset. Cases that expect nothing therefore skip the comparison.
  if (c.expected > 0) {
    EXPECT_EQ(out.substr(0, c.expected), bytes.substr(c.position, c.expected));
  }
  // The position moves by the bytes copied, not by the bytes asked for, so after an empty read it
  // is still 150 or -5.
  EXPECT_EQ(file->GetPosition(), c.position + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Window, CVFSReadTest,
    testing::Values(ReadCase{"inside the first window", 1000, 10, 100, 100},
                    ReadCase{"across the window boundary", 3 * kWindow, kWindow - 2, 4, 4},
                    ReadCase{"starting on the boundary", 3 * kWindow, kWindow, 8, 8},
                    ReadCase{"spanning three windows", 3 * kWindow + 10, 10, 2 * kWindow + 100, 2 * kWindow + 100},
                    ReadCase{"past the end, short file", 100, 95, 10, 5}, ReadCase{"at the end", 100, 100, 4, 0},
                    ReadCase{"beyond the end", 100, 150, 4, 0},
                    ReadCase{"past the end of a file of one window", kWindow, kWindow - 6, 10, 6},
                    ReadCase{"past the end from the window before", kWindow + 5000, kWindow - 10, 8000, 5010},
                    ReadCase{"whole empty file", 0, 0, 4, 0}, ReadCase{"before the start", 100, -5, 4, 0}),
    SCaseName());

TEST_F(CVFSTest, TypedReadsAreLittleEndianAndMayStraddleTheWindow) {
  CByteWriter w;
  // The filler leaves two bytes of the first window, so the dword that follows has two bytes on
  // either side of the boundary.
  w.Bytes(std::string(kWindow - 2, 'x'));
  w.U32(0xDEADBEEFu).U8(0xFE).I8(-2).U16(0xBEEF).I16(-2).F32(1.5f).I32(-123456);
  Write("typed.bin", w.Data());
  CBufferedFile* file = Open("typed.bin");
  ASSERT_NE(file, nullptr);
  file->SetPosition(kWindow - 2);
  EXPECT_EQ(file->ReadDword(), 0xDEADBEEFu);
  // The next two bytes are both 0xFE: ReadByte gives 254 and ReadChar gives -2, which checks the
  // sign of each.
  EXPECT_EQ(file->ReadByte(), 0xFE);
  EXPECT_EQ(file->ReadChar(), -2);
  EXPECT_EQ(file->ReadWord(), 0xBEEF);
  EXPECT_EQ(file->ReadInt16(), -2);
  EXPECT_EQ(file->ReadFloat(), 1.5f);
  EXPECT_EQ(static_cast<int32_t>(file->ReadDword()), -123456);
  EXPECT_TRUE(file->IsEof());
}

TEST_F(CVFSTest, IsEofOnAnEmptyFileAndAfterTheLastByte) {
  Write("empty.bin", "");
  Write("two.bin", "ab");
  EXPECT_TRUE(Open("empty.bin")->IsEof());
  CBufferedFile* two = Open("two.bin");
  EXPECT_FALSE(two->IsEof());
  // Takes exactly the two bytes there are. The end is reported as soon as the position reaches the
  // size, without a read having to fail first.
  two->ReadWord();
  EXPECT_TRUE(two->IsEof());
  EXPECT_EQ(two->GetSize(), 2);
}

TEST_F(CVFSTest, SeekMovesTheStreamButNotTheReadPosition) {
  std::string bytes = Pattern(3 * kWindow);
  Write("data.bin", bytes);
  CBufferedFile* file = Open("data.bin");
  EXPECT_EQ(file->ReadByte(), 0);  // the stream now stands one window in
  EXPECT_EQ(file->Seek(0, SEEK_END), 3 * kWindow);
  EXPECT_EQ(file->GetPosition(), 1);
  EXPECT_EQ(file->ReadByte(), static_cast<uint8_t>(bytes[1]));
  // This byte needs a new window. A reader that still took the stream to be at kWindow would load
  // from the end of the file, where Seek left it.
  file->SetPosition(kWindow);  // where the stream stood before the seek
  EXPECT_EQ(file->ReadByte(), static_cast<uint8_t>(bytes[kWindow]));
}

TEST_F(CVFSTest, SmallReadsAfterALargeReadSeeTheRightBytes) {
  std::string bytes = Pattern(4 * kWindow);
  Write("data.bin", bytes);
  CBufferedFile* file = Open("data.bin");
  std::string out(2 * kWindow, '\0');
  EXPECT_EQ(file->Read(out.data(), 2 * kWindow, true), 2 * kWindow);
  EXPECT_EQ(out, bytes.substr(0, 2 * kWindow));
  char four[4];
  EXPECT_EQ(file->Read(four, 4, true), 4);
  EXPECT_EQ(std::string(four, 4), bytes.substr(2 * kWindow, 4));
  file->SetPosition(5);
  EXPECT_EQ(file->Read(four, 4, true), 4);
  EXPECT_EQ(std::string(four, 4), bytes.substr(5, 4));
  file->SetPosition(3 * kWindow + 7);
  std::string rest(kWindow, '\0');
  // Seven bytes into the last window, a request for a whole window can give only kWindow - 7, and
  // the position ends at the file's size.
  EXPECT_EQ(file->Read(rest.data(), kWindow, false), kWindow - 7);
  EXPECT_EQ(rest.substr(0, kWindow - 7), bytes.substr(3 * kWindow + 7));
  EXPECT_TRUE(file->IsEof());
}

TEST_F(CVFSTest, ReadAtCopiesFromAnOffsetAndLeavesTheWindowAndPositionAlone) {
  std::string bytes = Pattern(3 * kWindow);
  Write("data.bin", bytes);
  CBufferedFile* file = Open("data.bin");
  EXPECT_EQ(file->ReadByte(), 0);  // the window holds the first 64 KB now
  std::string out(kWindow + 10, '\0');
  // Five bytes from the first window, the whole second one and five from the third: 5 + kWindow +
  // 5.
  EXPECT_EQ(file->ReadAt(out.data(), kWindow + 10, kWindow - 5), kWindow + 10);
  EXPECT_EQ(out, bytes.substr(kWindow - 5, kWindow + 10));
  // At the end it copies what is left; past the end, and for a negative offset, nothing.
  EXPECT_EQ(file->ReadAt(out.data(), 100, 3 * kWindow - 30), 30);
  EXPECT_EQ(out.substr(0, 30), bytes.substr(3 * kWindow - 30));
  EXPECT_EQ(file->ReadAt(out.data(), 100, 3 * kWindow + 1), 0);
  EXPECT_EQ(file->ReadAt(out.data(), 100, -1), 0);
  EXPECT_EQ(file->GetPosition(), 1);
  // Reading on goes on from the window and then from the stream where it stood.
  std::string next(kWindow, '\0');
  // From position 1 the window still holds kWindow - 1 bytes, and the last one has to come from
  // the stream. This fails if ReadAt leaves the stream elsewhere without the reader allowing for
  // it.
  EXPECT_EQ(file->Read(next.data(), kWindow, true), kWindow);
  EXPECT_EQ(next, bytes.substr(1, kWindow));
}

TEST_F(CVFSTest, ReadingPastTheEndWithMustReadIsFatal) {
  Write("short.bin", Pattern(100));
  CBufferedFile* file = Open("short.bin");
  file->SetPosition(95);
  char out[10];
  // The exit happens in a child process, so the file here keeps its position and can be used again
  // below.
  EXPECT_EXIT(file->Read(out, 10, true), testing::ExitedWithCode(1),
              "\\.\\\\Ostrel_src\\\\CVFS:43> End of file passed!");
  // Two of the four bytes are left. The typed reads take no flag and treat a short read as fatal.
  file->SetPosition(98);
  EXPECT_EXIT(file->ReadDword(), testing::ExitedWithCode(1), "CVFS:43> End of file passed!");
}

// ReadString over a file's bytes: the strings it returns, in order.
struct StringCase {
  const char* what;
  // Contents with a zero inside are built with an explicit length, because construction from a
  // plain literal would stop at the first zero.
  std::string bytes;
  // A trailing "" stands for a read at the end of the file: "abc" without a zero gives "abc" and
  // then an empty string.
  std::vector<std::string> strings;
  friend void PrintTo(const StringCase& c, std::ostream* os) { *os << c.what; }
};

class CVFSStringTest : public CVFSTest, public testing::WithParamInterface<StringCase> {};

TEST_P(CVFSStringTest, ReadsZeroTerminatedStrings) {
  const StringCase& c = GetParam();
  Write("strings.bin", c.bytes);
  CBufferedFile* file = Open("strings.bin");
  ASSERT_NE(file, nullptr);
  for (const std::string& expected : c.strings)
    EXPECT_EQ(file->ReadString(), expected);
  // The same through a buffer that holds every string.
  file->SetPosition(0);
  // The longest possible string is the whole file without a zero, so one more byte makes room for
  // the terminator.
  std::vector<char> buffer(c.bytes.size() + 1, '#');
  for (const std::string& expected : c.strings) {
    file->ReadString(buffer.data(), buffer.size());
    EXPECT_EQ(std::string(buffer.data()), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Strings, CVFSStringTest,
                         testing::Values(StringCase{"unterminated_at_end", "abc", {"abc", ""}},
                                         StringCase{
                                             "two_strings_then_end", std::string("ab\0cd\0", 6), {"ab", "cd", "", ""}},
                                         StringCase{"empty_string", std::string("\0x", 2), {"", "x"}},
                                         StringCase{"empty_file", "", {"", ""}},
                                         StringCase{"across_the_window",
                                                    std::string(kWindow - 3, 'p') + std::string("hello\0", 6),
                                                    {std::string(kWindow - 3, 'p') + "hello", ""}}),
                         SCaseName());

TEST_F(CVFSTest, ReadStringFillsABufferExactly) {
  // Three characters and the zero fill the four-byte buffer, the largest string that must still be
  // accepted.
  Write("fit.bin", std::string("abc\0", 4));
  CBufferedFile* file = Open("fit.bin");
  char buffer[4];
  file->ReadString(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abc");
}

TEST_F(CVFSTest, AStringLongerThanItsBufferIsFatalNamingTheFile) {
  Write("Models\\long.bin", std::string("abcd\0", 5));
  CBufferedFile* file = Open("Models\\LONG.bin");
  char buffer[4];
  // One of the four bytes is kept for the terminator, which leaves the 3 of the message, and
  // "abcd" has four characters. The name is reported as it was requested, in capitals.
  EXPECT_EXIT(file->ReadString(buffer, sizeof buffer), testing::ExitedWithCode(1),
              "CVFS:[0-9]+> String longer than 3 bytes in file Models\\\\LONG\\.bin");
}

}  // namespace
