// The merchant's stock schedule: one entry per day, at most one item placed
// on the shelf per day; every 20 days a new block of items starts.
#pragma once

#include <cstdint>

inline constexpr int kStockScheduleLength = 95;
inline constexpr int32_t kStockNothing = -1;   // place nothing on that day
inline constexpr int32_t kStockBlockEnd = -2;  // place nothing; the next day announces new goods

extern const int32_t StockSchedule[kStockScheduleLength];
extern int32_t stockIndex;   // the next entry to use; counts runs, not placements
extern int32_t stockPlaced;  // items placed so far; the next goes to slot stockPlaced % 14

void RunStockSchedule();
