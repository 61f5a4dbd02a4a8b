#pragma once

namespace stage {

// Limits both animation players keep to, whatever the files say.

/// Seconds. Frame intervals arrive rounded to whole nanoseconds, so sixty frames of 1/60 s fall a
/// hair short of one second; an end this close counts as reached. An animation no longer than this
/// loops once per update, as an empty one does.
inline constexpr double kEndTolerance = 1e-5;

/// The most loops one update plays through (each with its notices). A shorter animation would loop
/// more often within a frame; the rest of that update's time is dropped, so one frame's work stays
/// bounded and nothing a file says can hang the frame.
inline constexpr int kMaxLoopsPerUpdate = 16;

}  // namespace stage
