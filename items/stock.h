// The merchant's stock schedule: one entry per day, at most one item placed
// on the shelf per day; every 20 days a new block of items starts.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct StateHash;

inline constexpr int kStockScheduleLength = 95;
inline constexpr int32_t kStockNothing = -1;   // place nothing on that day
inline constexpr int32_t kStockBlockEnd = -2;  // place nothing; the next day announces new goods

extern const int32_t StockSchedule[kStockScheduleLength];
struct StockRecord {
    int32_t stockIndex = 0;   // the next entry to use; counts runs, not placements
    int32_t stockPlaced = 0;  // items placed so far; the next goes to slot stockPlaced % 14
};

extern StockRecord Stock;

void RunStockSchedule();

// For ResetGame and the state hash.
void ResetStock(ResetScope scope);
void HashStock(StateHash& hash);
