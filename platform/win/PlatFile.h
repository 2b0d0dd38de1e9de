// File names as the game data writes them ("Textures\Track.bmp": backslashes, any
// letter case) resolved on a case-sensitive Linux file system.
#pragma once
#include <cstdio>
#include <string>

// Turns backslashes into slashes and resolves each path component that does not
// exist as written to an entry of its directory whose name matches without regard
// to ASCII letter case. Components from the first one that matches nothing are
// kept as written, so the result of a missing file is still a sensible path.
// A relative name is resolved against the working directory.
std::string Plat_ResolvePath(const std::string& name);
// The same for a relative `name` under the existing folder `base` (a Linux path,
// used as it is: its own separators and letter case are not touched).
std::string Plat_ResolvePath(const std::string& base, const std::string& name);

// The working directory, without a trailing separator.
std::string Plat_GetCurrentDirectory();

// True when an open stream is a folder (which opens for reading on Linux but has
// no bytes to give).
bool Plat_IsFolderStream(FILE* stream);

// Reads up to `count` bytes at byte `offset` of an open stream, without moving
// the stream or using its buffer, so that any thread may read while the stream is
// open; returns the bytes read (fewer at the end of the file or on an error).
int Plat_ReadAt(FILE* stream, void* destination, int count, long long offset);
