// String helpers shared across the engine: owned strings, exact comparison,
// bounded copies and a bit count.
#pragma once
#include <cstddef>
#include <cstdint>

// Makes *field hold an owned copy of source (resizing a string it already holds).
// Fatal "Failed to get mem" when memory cannot be had.
void SetString(char** field, const char* source);
// Frees the string held in *field; the field keeps its old value.
void FreeString(char** field);
// Exact, case-sensitive equality.
bool StrEqual(const char* a, const char* b);
// Copies source into a 256-character buffer, truncating, always terminated.
void StrCopy256(char* destination, const char* source);
// Copies source (null: empty) into a field of size bytes, truncating to size - 1
// characters; the rest of the field is zero, so stored fields hold no stale bytes.
void StrCopyField(char* destination, size_t size, const char* source);
// Number of set bits, 0..32.
int CountBits(uint32_t value);
