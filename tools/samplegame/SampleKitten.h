// The sample content of the kitten game, shared with the tests that check the
// train against it.
#pragma once

#include <cstdint>

// The path track "dummy_train": 3.4 s at 30 frames a second, so 17 s a lap at the
// train's speed factor 0.2; the van crosses the rail centre 8.666667 s and
// 16.833334 s into the lap.
constexpr float kSampleKittenPathSeconds = 3.4f;
// The figure-eight's half width and half height, in inches: small enough that the
// game camera sees both loops and the posts beside them.
constexpr float kSampleKittenTrackWidth = 170.0f;
constexpr float kSampleKittenTrackHeight = 110.0f;
// Two posts with a yellow flag stand beside the track, one on each loop, where the
// van passes this many seconds of the lap before it reaches the rail centre: about
// the time a pillow takes from Bobo's hand to the stack in the van. Luna lowers her
// hand as the van passes a post.
constexpr float kSampleKittenDropLead = 1.6f;
// How far beside the track's middle line the posts stand.
constexpr float kSampleKittenPostOffset = 30.0f;
// Where the post of the loop the van is on stands (loop 0: the first crossing of
// the lap, loop 1: the second), in inches on the ground.
void SampleKittenPostPosition(int loop, float* x, float* y);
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
