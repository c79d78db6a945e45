// The frame counter: 0 to 65535, advanced by the scene machine at the start
// of every step and wrapping round; every animation phase derives from it.
#pragma once

#include <cstdint>

inline int32_t FrameCounter = 0;
