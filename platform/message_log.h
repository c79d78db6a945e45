// The two one-line message areas of the kingdom screen. Line 0 tells what
// happens at the castle, line 1 news from the road. Each shows the newest
// message with the previous one above it; new messages slide in from below.
#pragma once

void LogPush(const char* text, int line);
void LogDraw(float x, float y, int line);
