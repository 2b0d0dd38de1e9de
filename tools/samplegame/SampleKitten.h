// The sample content of the kitten game, shared with the tests that check the
// train against it.
#pragma once

#include <cstdint>

// The path track "dummy_train": 3.4 s at 30 frames a second, so 17 s a lap at the
// train's speed factor 0.2; the van crosses the rail centre 8.666667 s and
// 16.833334 s into the lap.
constexpr float kSampleKittenPathSeconds = 3.4f;
// The figure-eight's half width and half height, in inches: small enough that the
// game camera sees both loops and the signals beside them.
constexpr float kSampleKittenTrackWidth = 170.0f;
constexpr float kSampleKittenTrackHeight = 110.0f;
// A yellow ring painted round the rail centre, where Bobo's pillow lands: a pillow
// let go lands in the van only when the van reaches the ring just as the pillow
// does. Its middle radius and its band's width, in inches on the ground.
constexpr float kSampleKittenRingRadius = 34.0f;
constexpr float kSampleKittenRingWidth = 9.0f;
constexpr uint32_t kSampleKittenRingColour = 0xFFFFD21Eu;
// The loops' colours (0xAARRGGBB): the right loop's band, post and dial marks are
// blue, the left loop's orange.
constexpr uint32_t kSampleKittenRightLoopColour = 0xFF2F6FE0u;
constexpr uint32_t kSampleKittenLeftLoopColour = 0xFFF08C1Eu;
// Each dial mark spans this many degrees either side of its rest direction: about
// the turn within which the rail centre snaps onto that rest.
constexpr float kSampleKittenMarkDegrees = 16.0f;
// Where the signal of a loop stands (side 0 the left loop, 1 the right), in inches
// on the ground.
void SampleKittenSignalPosition(int side, float* x, float* y);
