// The two message lines of the kingdom screen. A push makes the shown
// message the previous one and slides the new one in from below; a line
// stays at full strength for 175 draws, fades over 25 and then hides.
#include "platform/message_log.h"

#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"

namespace {

constexpr MessageLogLine kStartLines[kMessageLogLines] = {
    {0, 0, CastleLogSlot, CastleLogPreviousSlot, 255, 255, 255},
    {0, 0, RoadLogSlot, RoadLogPreviousSlot, 155, 155, 255},
};

constexpr float kShowSteps = 200;
constexpr float kFadeSteps = 25;
constexpr float kSlideIn = 8;        // logical pixels below its place per push
constexpr float kPreviousAbove = 16;  // the previous message sits one text line higher

}  // namespace

MessageLogLine MessageLog[kMessageLogLines] = {kStartLines[0], kStartLines[1]};

void LogPush(const char* text, int line) {
    if (line < 0 || line >= kMessageLogLines) return;
    MessageLogLine& l = MessageLog[line];
    l.timer = kShowSteps;
    CopyTextSlot(l.previousSlot, l.currentSlot);
    TextToSlot(l.currentSlot, text);
    l.scroll += kSlideIn;
}

void LogDraw(float x, float y, int line) {
    if (line < 0 || line >= kMessageLogLines) return;
    MessageLogLine& l = MessageLog[line];
    l.timer -= 1;
    if (l.timer < 0) {
        l.timer = 0;
        return;
    }
    const uint8_t alpha = l.timer >= kFadeSteps ? 255 : static_cast<uint8_t>(static_cast<int>(l.timer * 10));
    const float drawY = y + l.scroll;
    if (l.scroll > 0) {
        l.scroll = l.scroll * 0.9f - 0.5f;
        if (l.scroll < 0) l.scroll = 0;
    }
    DrawTextSlot(x, drawY, 1, 1, 0, l.currentSlot, l.r, l.g, l.b, alpha, 0, 0);
    DrawTextSlot(x, drawY - kPreviousAbove, 1, 1, 0, l.previousSlot, l.r, l.g, l.b, alpha, 0, 0);
}

void ResetMessageLog() {
    for (int line = 0; line < kMessageLogLines; ++line) MessageLog[line] = kStartLines[line];
}

void HashMessageLog(StateHash& hash) {
    for (const MessageLogLine& l : MessageLog) {
        hash.Floats({l.timer, l.scroll});
        hash.Ints({l.currentSlot, l.previousSlot, l.r, l.g, l.b});
    }
}
