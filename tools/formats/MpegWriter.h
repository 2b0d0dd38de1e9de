// Writer of small MPEG-1 clips through FFmpeg's encoders: an MPEG-1 video stream
// of generated pictures and an MP2 sound stream of a sine tone, in an MPEG
// program stream (".mpg").
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct SMpegClip {
  int width = 160;
  int height = 120;
  int framesPerSecond = 25;
  int frames = 25;
  // Tone in Hz (0: no sound stream) and its level 0..1.
  double toneHz = 440.0;
  double toneLevel = 0.5;
  // The picture at frame i as 0xAARRGGBB pixels, top row first; null gives
  // TestPattern.
  std::function<void(int frame, uint32_t* pixels)> picture;
};

// A moving test pattern: the left half red, the right half blue, and a white bar
// an eighth of the width wide that moves right by width / frames per frame.
void MpegTestPattern(const SMpegClip& clip, int frame, uint32_t* pixels);

// Encodes the clip into the file (its folders made when missing); false (with the reason in *error) when a step fails.
bool WriteMpegClip(const std::string& path, const SMpegClip& clip, std::string* error = nullptr);
