// Bitmap loading into a texture slot: SDL's reader behind our own check of
// the header, our conversion to 256x256 ARGB with the colour key, then the
// outline and a draw of the whole slot, as the boot scene does with the
// monster sheet.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend/display.h"
#include "platform/graphics.h"

namespace {
constexpr int kSlot = 8;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitGraphics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MakeBlankTexture(kSlot);
    std::string reason;
    if (!BackendDecodeBitmap(data, size, LockTexturePixels(kSlot), &reason)) {
        if (reason.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    OutlineTexture(kSlot);
    return 0;
}
