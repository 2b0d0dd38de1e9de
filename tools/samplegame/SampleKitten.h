// The sample content of the kitten game, shared with the tests that check the
// train against it.
#pragma once

// The path track "dummy_train": 3.4 s at 30 frames a second, so 17 s a lap at the
// train's speed factor 0.2; the van crosses the rail centre 8.666667 s and
// 16.833334 s into the lap.
constexpr float kSampleKittenPathSeconds = 3.4f;
// The figure-eight's half width and half height, in inches.
constexpr float kSampleKittenTrackWidth = 300.0f;
constexpr float kSampleKittenTrackHeight = 150.0f;
