/*
 * Converts a Canvas to and from the bytes of a 24-bit bitmap. The writer builds the whole file in
 * memory, headers first and then pixels, and touches the disk only once that buffer is complete.
 * The reader loads the file into one buffer, checks the headers and the pixel range, and fills the
 * canvas only after the last check, so a refused file leaves the canvas as it was. Both return
 * false with a message in error that starts with the path.
 */
#include "tools/assetgen/bmp.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetgen {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kRowBytes = kSheetSize * 3;  // 768, already a multiple of 4
constexpr int kPixelBytes = kRowBytes * kSheetSize;

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned before the shift, because a value of 128 or more shifted by
// 24 would not fit a signed int.
uint32_t Get32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool WriteBmp(const std::string& path, const Canvas& canvas, std::string& error) {
    std::vector<uint8_t> out(kFileHeaderSize + kInfoHeaderSize + kPixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, kFileHeaderSize + kInfoHeaderSize);
    Put32(out, 14, kInfoHeaderSize);
    Put32(out, 18, kSheetSize);
    Put32(out, 22, kSheetSize);  // positive height: rows stored bottom-up
    Put16(out, 26, 1);           // planes
    Put16(out, 28, 24);          // bits per pixel
    Put32(out, 30, 0);           // BI_RGB, uncompressed
    Put32(out, 34, kPixelBytes);
    Put32(out, 38, 2835);        // 72 dpi, for viewers that care
    Put32(out, 42, 2835);
    size_t at = kFileHeaderSize + kInfoHeaderSize;
    // The last canvas row goes out first, to match the positive height in the header. No padding
    // is added, since 768 bytes per row already meets the format's 4-byte alignment.
    for (int y = kSheetSize - 1; y >= 0; --y) {
        for (int x = 0; x < kSheetSize; ++x) {
            const Rgb c = canvas.pixels[y][x];
            out[at++] = c.b;
            out[at++] = c.g;
            out[at++] = c.r;
        }
    }

    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Buffered bytes may reach the disk only at the close, so its result counts as much as that of
    // fwrite. The file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    // The tests run left to right, so the rename is reached only after a full write and a good
    // close.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": writing failed";
        return false;
    }
    return true;
}

bool ReadBmp(const std::string& path, Canvas& canvas, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": cannot be opened";
        return false;
    }
    std::vector<uint8_t> data(kFileHeaderSize + kInfoHeaderSize + kPixelBytes + 1);
    const size_t size = std::fread(data.data(), 1, data.size(), file);
    std::fclose(file);
    // At least 54 bytes must have arrived before the header fields below are read.
    if (size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M') {
        error = path + ": not a bitmap";
        return false;
    }
    const uint8_t* info = data.data() + kFileHeaderSize;
    const uint32_t offset = Get32(data.data() + 10);
    const int32_t width = static_cast<int32_t>(Get32(info + 4));
    const int32_t height = static_cast<int32_t>(Get32(info + 8));
    if (Get32(info) < kInfoHeaderSize || width != kSheetSize || std::abs(height) != kSheetSize ||
        Get16(info + 14) != 24 || Get32(info + 16) != 0) {
        error = path + ": not a 256x256 uncompressed 24-bit bitmap";
        return false;
    }
    // The first test keeps the unsigned subtraction from wrapping. With offset 54, a size of
    // 196662 leaves exactly the 196608 bytes needed.
    if (offset > size || size - offset < static_cast<size_t>(kPixelBytes)) {
        error = path + ": pixel data is cut short";
        return false;
    }
    const bool bottomUp = height > 0;
    for (int row = 0; row < kSheetSize; ++row) {
        const uint8_t* p = data.data() + offset + static_cast<size_t>(row) * kRowBytes;
        // In a bottom-up file, stored row 0 is canvas row 255; in a top-down file it is row 0.
        const int y = bottomUp ? kSheetSize - 1 - row : row;
        for (int x = 0; x < kSheetSize; ++x, p += 3) canvas.pixels[y][x] = Rgb{p[2], p[1], p[0]};
    }
    return true;
}

}  // namespace assetgen
