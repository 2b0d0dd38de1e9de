// Bytes spelled out in a test, for files laid out by hand from their layout tables:
// Bytes({0x42, 0x4D}) and the little-endian encodings of the common fields.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// A ".ban" animation laid out by hand for versions 1.00, 1.01 and 1.02: 10 frames at
// 5 a second, channel "Arm" (rest values from 1.01: position 1, 2, 3, rotation
// 0, 1, 0, 0, scale 2, 2, 2), position keys (0: 1, 0, 0) and (4: 0, 0, 2), one
// rotation key (3: 0.5, 0, 0, -1), no scale keys, and from 1.02 the event 42 on frame 3.
inline std::string HandLaidBan(uint16_t version) {
  const bool rest = version >= 0x0101, events = version >= 0x0102;
  std::string f;
  f += Bytes({'B', 'A', 'N', ' '});                                           // magic
  f += Bytes({uint8_t(version & 0xFF), uint8_t(version >> 8)});               // version
  f += Bytes({0x0A, 0x00});                                                   // frame count 10
  f += Bytes({0x05, 0x00});                                                   // frames per second 5
  f += Bytes({0x01, 0x00});                                                   // channel count 1
  f += Bytes({'A', 'r', 'm', 0});                                             // bone name
  if (rest)
    f += Bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40});  // rest position 1, 2, 3
  f += Bytes({0x02, 0x00});                                                   // position key count 2
  f += Bytes({0x00, 0x00});                                                   // frame 0
  f += Bytes({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});  // 1, 0, 0
  f += Bytes({0x04, 0x00});                                                   // frame 4
  f += Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40});  // 0, 0, 2
  if (rest)
    f += Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,               // rest rotation x 0, y 1,
                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});             //   z 0, w 0
  f += Bytes({0x01, 0x00});                                                   // rotation key count 1
  f += Bytes({0x03, 0x00});                                                   // frame 3
  f += Bytes({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00,                 // x 0.5, y 0,
              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xBF});               //   z 0, w -1
  if (rest)
    f += Bytes({0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40});  // rest scale 2, 2, 2
  f += Bytes({0x00, 0x00});                                                   // scale key count 0
  if (events) {
    f += Bytes({0x01, 0x00});                                                 // event count 1
    f += Bytes({0x03, 0x00, 0x00, 0x00});                                     // frame 3, u32
    f += Bytes({0x2A, 0x00, 0x00, 0x00});                                     // event id 42, u32
  }
  return f;
}

// A textured ".mat" material (version 1.01, so with a glow line) written out by
// hand, every line ending in CR LF.
inline const char kHandLaidMat[] =
    "MAT\r\n"                     // the word MAT
    "1.01\r\n"                    // version
    "\"hand laid\"\r\n"           // quoted comment, ignored
    "Texture1\r\n"                // shader type
    "Texture \"Wood\\bark.tga\"\r\n"  // label, texture name
    "Glow 0.5\r\n"                // label, glow
    "AddressU Clamp\r\n"          // label, address u by its first letter
    "AddressV Mirror\r\n"         // label, address v
    "BorderColour 1 2 3\r\n"      // label, border colour
    "Filter 0\r\n"                // label, filter (0: point)
    "TransformU 2 0 0.5\r\n"      // label, a, b, c
    "TransformV 0 3 0\r\n";       // label, d, e, f
