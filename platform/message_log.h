// The two one-line message areas of the kingdom screen. Line 0 tells what
// happens at the castle, line 1 news from the road. Each shows the newest
// message with the previous one above it; new messages slide in from below.
#pragma once

#include <cstdint>


inline constexpr int kMessageLogLines = 2;

struct MessageLogLine {
    float timer;   // steps left to show; 200 after a push, counts down while drawn
    float scroll;  // logical pixels the line still sits below its place
    int currentSlot;   // text slots (platform/text_slots.h)
    int previousSlot;
    uint8_t r, g, b;   // the line's colour; the alpha comes from the timer
};

extern MessageLogLine MessageLog[kMessageLogLines];

void LogPush(const char* text, int line);
void LogDraw(float x, float y, int line);

// Both lines as the program starts, and their state hash.
struct StateHash;
void ResetMessageLog();
void HashMessageLog(StateHash& hash);
