// Ini files read and written with the semantics the game's settings code expects
// of the private-profile functions: "[Section]" lines and "key=value" lines,
// sections and keys found without regard to case, blanks around keys and values
// ignored, a value in matching quotes taken without them, defaults for missing
// keys, and writes that change one line and keep every other line of the file.
// File names are resolved like data names (backslashes, any letter case),
// relative to the working directory. Every call reads the file afresh.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Copies the value (or the default, without its trailing blanks, when the
// section or key is missing) into buffer, truncated to size - 1 characters and
// terminated; returns the number of characters copied.
int Plat_GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                 int size, const char* fileName);
// The value read as a decimal integer (optional sign, digits up to the first
// other character; no digits give 0), or the default when the key is missing.
int Plat_GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
// Sets key=value in the section, adding the section at the end of the file and the
// key at the end of its section when missing, and creating the file when needed.
// A null value removes the key; a null key removes the whole section. Returns
// false when the file cannot be written.
bool Plat_WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);
// Sets several keys of one section as Plat_WritePrivateProfileString does, with
// one write of the file.
bool Plat_WritePrivateProfileStrings(const char* section, const std::vector<std::pair<std::string, std::string>>& values,
                                     const char* fileName);
// True when the file exists and has the section.
bool Plat_HasPrivateProfileSection(const char* section, const char* fileName);
