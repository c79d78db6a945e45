/*
 * Builds one road message at a time in the shared RoadLine buffer, so each line must be pushed
 * before the next is formatted over it.
 */
#include "battlefield/road_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/language.h"
#include "platform/message_log.h"
#include "platform/options.h"
#include "platform/state_hash.h"

char RoadLine[kRoadLineSize];

namespace {
constexpr int kRoadWindow = 1;
}

void FormatRoadLine(const char* format, ...) {
    // HashRoadLog reads the whole buffer, so leftovers behind a shorter line would change the
    // hash.
    std::memset(RoadLine, 0, sizeof RoadLine);
    va_list args;
    va_start(args, format);
    FormatTextV(RoadLine, sizeof RoadLine, format, args);
    va_end(args);
}

void PushRoadLine(bool detail) {
    if (detail && OptionFlags.briefLog == 1) return;
    LogPush(RoadLine, kRoadWindow);
}

void ResetRoadLog(ResetScope) { std::memset(RoadLine, 0, sizeof RoadLine); }

void HashRoadLog(StateHash& hash) { hash.Bytes(RoadLine, sizeof RoadLine); }
