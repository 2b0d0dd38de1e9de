// Owned strings, exact comparison, the bounded copy and the bit count.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "Ostrel_src/Utils.h"
#include "support/BuildKind.h"

namespace {

// Exercises the string helpers and the bit count through their results alone. SetString gives the
// field its own copy, so the tests start from a null pointer, may set it repeatedly and finish
// with FreeString. The bounded copies are checked with filler bytes placed beyond their limit,
// which must survive the call.
TEST(SetStringTest, AllocatesACopyWhenTheFieldIsEmpty) {
  char* field = nullptr;
  char source[] = "texture";
  SetString(&field, source);
  ASSERT_NE(field, nullptr);
  EXPECT_NE(field, source);
  EXPECT_STREQ(field, "texture");
  FreeString(&field);
}

TEST(SetStringTest, ShrinksAHeldStringToTheNewLength) {
  char* field = nullptr;
  SetString(&field, "sixsix");
  SetString(&field, "ab");
  EXPECT_STREQ(field, "ab");
  // Under AddressSanitizer the usable size is exactly the requested size.
  if (QwBuiltWithAddressSanitizer()) {
    // Two characters and the terminator make 3 bytes; an ordinary allocator may round the block
    // up, so the exact size is not checked there.
    EXPECT_EQ(malloc_usable_size(field), 3u);
  }
  FreeString(&field);
}

TEST(SetStringTest, GrowsAHeldStringAndAcceptsItsOwnText) {
  char* field = nullptr;
  SetString(&field, "ab");
  std::string longer(300, 'x');
  SetString(&field, longer.c_str());
  EXPECT_EQ(std::string(field), longer);
  // Source and destination are the same block here, so releasing the old text before copying it
  // would read freed memory.
  SetString(&field, field);  // the same text again
  EXPECT_EQ(std::string(field), longer);
  FreeString(&field);
}

TEST(StrEqualTest, ComparesExactly) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"abc", "abc", true},   {"abc", "ABC", false}, {"abc", "abcd", false},
      {"abcd", "abc", false}, {"", "", true},        {"", "a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StrEqual(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(StrCopy256Test, CopiesShortStringsWhole) {
  char buffer[256];
  StrCopy256(buffer, "Textures\\Track.bmp");
  EXPECT_STREQ(buffer, "Textures\\Track.bmp");
}

TEST(StrCopy256Test, TruncatesAt255CharactersAndNeverWritesPastTheBuffer) {
  // The four bytes beyond 256 keep their filler only if the copy stops at 255 characters plus the
  // terminator.
  char buffer[260];
  std::memset(buffer, '#', sizeof buffer);
  std::string longer(300, 'q');
  StrCopy256(buffer, longer.c_str());
  EXPECT_EQ(std::strlen(buffer), 255u);
  for (int i = 256; i < 260; ++i)
    EXPECT_EQ(buffer[i], '#') << i;
}

// A field filled before holds the copy, zeros up to its end and nothing past it.
TEST(StrCopyFieldTest, TruncatesTerminatesAndClearsTheRestOfTheField) {
  struct Case {
    const char* source;
    const char* expected;
  } cases[] = {{"Ket", "Ket"}, {"Meadow", "Meado"}, {"Atlis", "Atlis"}, {"", ""}, {nullptr, ""}};
  // With a field size of 6, five characters fit: Atlis stays whole, Meadow loses its last letter,
  // and a null source gives an empty string.
  for (const Case& c : cases) {
    char field[8];
    std::memset(field, '#', sizeof field);
    StrCopyField(field, 6, c.source);
    EXPECT_STREQ(field, c.expected) << (c.source ? c.source : "null");
    // Starts at the terminator, so for Ket it checks that bytes 3, 4 and 5 are zero.
    for (size_t i = std::strlen(c.expected); i < 6; ++i)
      EXPECT_EQ(field[i], 0) << i;
    EXPECT_EQ(field[6], '#');
    EXPECT_EQ(field[7], '#');
  }
}

TEST(CountBitsTest, CountsEveryByte) {
  struct Case {
    uint32_t value;
    int bits;
  } cases[] = {{0, 0}, {0xFFFFFFFFu, 32}, {0x80000001u, 2}, {0x0F0F0F0Fu, 16}, {0x00010100u, 2}, {0xFF000000u, 8}};
  // The values set bits in different bytes, so a byte left out of the count would show.
  for (const auto& c : cases)
    EXPECT_EQ(CountBits(c.value), c.bits) << std::hex << c.value;
}

}  // namespace
