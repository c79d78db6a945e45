// The headless runner's script reader on arbitrary text: it either refuses
// with a line number or gives events that all lie on the logical screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptEvent> events;
    std::string error;
    if (!ParseScript(text, &events, &error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    for (const ScriptEvent& e : events) {
        if (e.step < 1 || e.x < 0 || e.x > 480 || e.y < 0 || e.y > 320) __builtin_trap();
    }
    return 0;
}
