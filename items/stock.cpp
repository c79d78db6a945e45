#include "items/stock.h"

#include "items/catalogue.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"

StockRecord Stock;

namespace {

constexpr int32_t _ = kStockNothing;
constexpr int32_t End = kStockBlockEnd;

}  // namespace

// Five blocks. Item k of every block lands in shelf slot k.
// The table is laid out as it reads.
// clang-format off
const int32_t StockSchedule[kStockScheduleLength] = {
    // Block 0, days 0-19
    1, 19, 36, 51, 9, 2, 19, 36, 51, 10, 3, 19, 36, 51, _, _, _, _, _, End,
    // Block 1, days 20-39
    1, 19, 36, 51, 41, 2, 19, 36, 51, 42, 3, 19, 36, 51, _, _, _, _, _, End,
    // Block 2, days 40-59
    1, 19, 36, 51, 27, 2, 19, 36, 51, 59, 3, 19, 36, 51, _, _, _, _, _, End,
    // Block 3, days 60-79
    6, 23, 38, 55, 9, 7, 25, 39, 56, 10, 8, 26, 40, 57, _, _, _, _, _, End,
    // Block 4, days 80-94; after it the shelf changes no more
    6, 23, 38, 55, 41, 7, 25, 39, 56, 42, 8, 26, 40, 57, _,
};
// clang-format on

void RunStockSchedule() {
    if (Stock.stockIndex < kStockScheduleLength) {
        const int32_t entry = StockSchedule[Stock.stockIndex];
        if (entry >= 0) {
            ShopShelf[Stock.stockPlaced % 14] = entry;
            Stock.stockPlaced += 1;
        }
        if (Stock.stockIndex > 0 && StockSchedule[Stock.stockIndex - 1] == kStockBlockEnd) {
            LogPush("おみせがパワーアップ！"_sj, 1);
            LogPush("あたらしいしゅるいのアイテムがうりだされます！"_sj, 1);
        }
        Stock.stockIndex += 1;
    }
    ShopShelf[14] = RecruitSlot;
}

void ResetStock(ResetScope) { Stock = StockRecord{}; }

void HashStock(StateHash& hash) { hash.Ints({Stock.stockIndex, Stock.stockPlaced}); }
