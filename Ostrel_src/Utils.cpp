// Owned strings, comparison, bounded copy and bit count.
#include "Ostrel_src/Utils.h"

#include <cstdlib>
#include <cstring>

#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kUtilsFile[] = ".\\Ostrel_src\\Utils";
}

void SetString(char** field, const char* source) {
  size_t n = std::strlen(source);
  // A new block is filled before the old one is freed, so the source may be (part
  // of) the string the field already holds.
  char* block = static_cast<char*>(std::malloc(n + 1));
  if (!block)
    OSTREL_FATAL_AT(kUtilsFile, *field ? 21 : 17, "Failed to get mem");
  std::memcpy(block, source, n + 1);
  std::free(*field);
  *field = block;
}

void FreeString(char** field) { std::free(*field); }

bool StrEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

void StrCopy256(char* destination, const char* source) {
  size_t n = std::strlen(source);
  if (n > 255)
    n = 255;
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

void StrCopyField(char* destination, size_t size, const char* source) {
  if (size == 0)
    return;
  const size_t n = source ? strnlen(source, size - 1) : 0;
  if (n)
    std::memcpy(destination, source, n);
  std::memset(destination + n, 0, size - n);
}

int CountBits(uint32_t value) {
  static const auto table = [] {
    struct T { unsigned char v[256]; } t{};
    for (int i = 0; i < 256; ++i)
      t.v[i] = static_cast<unsigned char>((i & 1) + t.v[i / 2]);
    return t;
  }();
  return table.v[value & 0xFF] + table.v[(value >> 8) & 0xFF] + table.v[(value >> 16) & 0xFF] +
         table.v[value >> 24];
}
