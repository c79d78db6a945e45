// The lines the road writes into its message window (line 1 of the
// MessageLog): places taken and freed, retreats, defeats, kills, levels.
#pragma once

#include "platform/reset_scope.h"

inline constexpr int kRoadLineSize = 256;

// The line being built, Shift-JIS; cleared before every new line.
extern char RoadLine[kRoadLineSize];

// Clears RoadLine and formats a line into it, never past its end.
void FormatRoadLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Puts RoadLine into the road's window. A detail line is left out while the
// brief log option is on; the other lines always show.
void PushRoadLine(bool detail);

struct StateHash;
void ResetRoadLog(ResetScope scope);
void HashRoadLog(StateHash& hash);
