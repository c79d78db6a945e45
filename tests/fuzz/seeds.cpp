// Writes the fuzzers' first corpora: the game's own data files from the
// build (texture/*.bmp, sound/*.wav, sound/*.mid) and small files of every
// layout our loaders meet, made here byte by byte, plus game texts and
// headless scripts.
//
//   quorvath-fuzz-seeds BUILD_DIR OUT_DIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "tests/byte_writer.h"

namespace {

namespace fs = std::filesystem;
using bytes::Bytes;

// Raised by both Write and CopyData, so the total main prints covers made and copied files alike.
int written = 0;

// Any failure ends the whole program with status 1, so a half-written corpus is not reported as
// done. The directory must exist already, since fopen does not create one.
void Write(const fs::path& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // The empty check keeps fwrite from being handed a null data pointer; an empty seed still
    // leaves an empty file.
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        std::fprintf(stderr, "quorvath-fuzz-seeds: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
    ++written;
}

// The string's bytes go out as they are, with no terminator or newline added, so Shift-JIS text
// and a leading slot byte stay intact.
void WriteText(const fs::path& path, const std::string& text) { Write(path, Bytes(text.begin(), text.end())); }

using bytes::Put16;
using bytes::Put32;
using bytes::PutBe32;
using bytes::PutId;
using bytes::PutVlq;

// Copies every file of `from` with the extension into `to`.
void CopyData(const fs::path& from, const char* extension, const fs::path& to) {
    // A build without this directory is no error: the seeds made here are still written.
    if (!fs::is_directory(from)) return;
    for (const auto& entry : fs::directory_iterator(from)) {
        // The extension is compared with its dot and exact case.
        if (entry.path().extension() != extension) continue;
        // Overwriting lets the program run again into the same OUT_DIR; without it copy_file would
        // throw on a file that exists.
        fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
        ++written;
    }
}

// An uncompressed bitmap of the given depth: 1, 4 and 8 bits with a grey
// palette, 16 bits as 5-6-5 bit fields, 24 bits, 32 bits with alpha bit
// fields. A negative height is a top-down file.
Bytes Bitmap(int width, int height, int bits) {
    // The header keeps the signed height, while sizes and loops need the plain row count: -3 gives
    // 3 rows.
    const int rows = height < 0 ? -height : height;
    const int paletteSize = bits <= 8 ? 1 << bits : 0;
    const bool fields = bits == 16 || bits == 32;
    // Three colour masks of four bytes for 16 bits, four masks for 32 bits because alpha has its
    // own.
    const int headerSize = 40, fieldBytes = fields ? (bits == 32 ? 16 : 12) : 0;
    // Bitmap rows are padded to a multiple of four bytes: 9 pixels at 24 bits are 216 bits, (216 +
    // 31) / 32 = 7 words, so 28 bytes for 27 used.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    // Pixels follow the file header, info header, masks and palette: 14 + 40 + 1024 = 1078 at 8
    // bits, 14 + 40 + 12 = 66 at 16 bits.
    const int offset = 14 + headerSize + fieldBytes + paletteSize * 4;
    Bytes b = {'B', 'M'};
    Put32(b, static_cast<uint32_t>(offset + rowBytes * rows));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(offset));
    Put32(b, headerSize);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, fields ? 3 : 0);  // BI_BITFIELDS or BI_RGB
    Put32(b, static_cast<uint32_t>(rowBytes * rows));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<uint32_t>(paletteSize));
    Put32(b, 0);
    if (bits == 16) {
        Put32(b, 0xF800);
        Put32(b, 0x07E0);
        Put32(b, 0x001F);
    } else if (bits == 32) {
        Put32(b, 0x00FF0000);
        Put32(b, 0x0000FF00);
        Put32(b, 0x000000FF);
        Put32(b, 0xFF000000);
    }
    for (int i = 0; i < paletteSize; ++i) {
        // Spreads the greys over the full range: at 4 bits each step is 17, so entry 15 is 255.
        // The divisor is at least 1, as the smallest palette has two entries.
        const uint8_t v = static_cast<uint8_t>(i * 255 / (paletteSize - 1));
        b.insert(b.end(), {v, v, v, 0});
    }
    for (int y = 0; y < rows; ++y) {
        // Starting from zero matters twice: the 1 and 4 bit cases OR their pixels in, and the
        // padding bytes are never set.
        Bytes row(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>((x * 7 + y * 13) & 0xFF);
            switch (bits) {
                // The leftmost pixel takes the highest bit: x = 0 shifts by 7, x = 8 begins the
                // next byte.
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                // Even pixels take the high half of the byte, odd ones the low half.
                case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: row[x * 2] = static_cast<uint8_t>(v); row[x * 2 + 1] = static_cast<uint8_t>(v >> 1); break;
                case 24: row[x * 3] = static_cast<uint8_t>(v); row[x * 3 + 1] = 0; row[x * 3 + 2] = static_cast<uint8_t>(255 - v); break;
                // Alpha switches between 128 and 255, so one file holds half-transparent and
                // opaque pixels.
                case 32: row[x * 4] = static_cast<uint8_t>(v); row[x * 4 + 3] = static_cast<uint8_t>(x % 2 ? 255 : 128); break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// A PCM WAV file: a short rising tone, with a LIST chunk before the samples
// when asked, as many editors write.
Bytes Wav(int channels, int rate, int bits, int frames, bool listChunk) {
    const int align = channels * bits / 8;
    Bytes fmt;
    Put16(fmt, 1);
    Put16(fmt, static_cast<uint32_t>(channels));
    Put32(fmt, static_cast<uint32_t>(rate));
    Put32(fmt, static_cast<uint32_t>(rate * align));
    Put16(fmt, static_cast<uint32_t>(align));
    Put16(fmt, static_cast<uint32_t>(bits));
    Bytes data;
    for (int i = 0; i < frames * channels; ++i) {
        const int v = (i * 37) % 200 - 100;
        // Samples run from -100 to 99. WAV stores 8 bits unsigned around 128, giving 28 to 227;
        // wider samples are signed and little-endian, so the value goes in the last byte and the
        // lower ones are zero.
        for (int k = 0; k < bits / 8; ++k) data.push_back(static_cast<uint8_t>(bits == 8 ? v + 128 : (k + 1 == bits / 8 ? v : 0)));
    }
    Bytes body;
    PutId(body, "WAVE");
    PutId(body, "fmt ");
    Put32(body, static_cast<uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    if (listChunk) {
        PutId(body, "LIST");
        // The size leaves out the padding byte: INFO and five letters make 9, and the zero after
        // them brings the next chunk to an even offset.
        Put32(body, 9);
        body.insert(body.end(), {'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd', 'e', 0});  // odd, padded
    }
    PutId(body, "data");
    Put32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    Bytes b;
    PutId(b, "RIFF");
    // Counts everything after this field, the WAVE id included, so it is the file size less 8.
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Puts the chunk header before bare events. MIDI lengths are big-endian, unlike those in WAV
// files, and count the events without the 8 header bytes.
Bytes Track(const Bytes& events) {
    Bytes b;
    PutId(b, "MTrk");
    PutBe32(b, static_cast<uint32_t>(events.size()));
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

// Takes tracks as bare events and wraps each one itself. The track count is written as a single
// low byte, so at most 255 tracks fit.
Bytes Midi(int format, int division, const std::vector<Bytes>& tracks) {
    Bytes b;
    PutId(b, "MThd");
    PutBe32(b, 6);
    b.insert(b.end(), {0, static_cast<uint8_t>(format), 0, static_cast<uint8_t>(tracks.size()),
                       static_cast<uint8_t>(division >> 8), static_cast<uint8_t>(division)});
    for (const Bytes& t : tracks) {
        const Bytes chunk = Track(t);
        b.insert(b.end(), chunk.begin(), chunk.end());
    }
    return b;
}

// A melody track: tempo, program, notes in running status, a pitch bend,
// a controller, a text event and the end of the track.
Bytes MelodyTrack(uint8_t channel, uint8_t program) {
    Bytes t;
    PutVlq(t, 0);
    t.insert(t.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 120 beats per minute
    PutVlq(t, 0);
    t.insert(t.end(), {0xFF, 0x01, 0x04, 'q', 'o', 'r', 'v'});
    PutVlq(t, 0);
    t.insert(t.end(), {static_cast<uint8_t>(0xC0 | channel), program});
    PutVlq(t, 0);
    t.insert(t.end(), {static_cast<uint8_t>(0xB0 | channel), 7, 100});
    PutVlq(t, 0);
    t.insert(t.end(), {static_cast<uint8_t>(0x90 | channel), 60, 100});
    for (uint8_t key : {64, 67, 72}) {
        PutVlq(t, 48);
        // Without a status byte the pair is read under the last one, the note-on 0x90 above, so no
        // other event may come between.
        t.insert(t.end(), {key, 90});  // running status
    }
    PutVlq(t, 24);
    // The two data bytes carry 7 bits each, low first: 0x50 * 128 = 10240, above the centre of
    // 8192.
    t.insert(t.end(), {static_cast<uint8_t>(0xE0 | channel), 0x00, 0x50});
    PutVlq(t, 96);
    t.insert(t.end(), {static_cast<uint8_t>(0x80 | channel), 60, 0});
    PutVlq(t, 0);
    // A system exclusive message; its length of 5 counts the bytes after it up to and including
    // the closing 0xF7.
    t.insert(t.end(), {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    // 200 is over 127, so this delta time takes two bytes, 0x81 0x48.
    PutVlq(t, 200);
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvath-fuzz-seeds BUILD_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path build = argv[1], out = argv[2];
    // Made before anything else, as neither Write nor copy_file creates directories. Existing ones
    // are accepted.
    for (const char* name : {"bitmap", "wav", "midi", "text", "script"}) fs::create_directories(out / name);

    CopyData(build / "texture", ".bmp", out / "bitmap");
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        // At 9 pixels the rows need padding at every depth but 32 bits; the negative height below
        // gives the top-down layout.
        Write(out / "bitmap" / ("small" + std::to_string(bits) + ".bmp"), Bitmap(9, 5, bits));
        Write(out / "bitmap" / ("topdown" + std::to_string(bits) + ".bmp"), Bitmap(6, -3, bits));
    }

    CopyData(build / "sound", ".wav", out / "wav");
    for (int bits : {8, 16, 24, 32}) {
        for (int channels : {1, 2}) {
            const std::string name = "pcm" + std::to_string(bits) + "-" + std::to_string(channels) + "ch";
            Write(out / "wav" / (name + ".wav"), Wav(channels, bits == 16 ? 44100 : 22050, bits, 40, false));
            Write(out / "wav" / (name + "-list.wav"), Wav(channels, 11025, bits, 17, true));
        }
    }

    CopyData(build / "sound", ".mid", out / "midi");
    Write(out / "midi" / "melody0.mid", Midi(0, 96, {MelodyTrack(0, 80)}));
    Write(out / "midi" / "melody1.mid", Midi(1, 480, {MelodyTrack(0, 0), MelodyTrack(9, 0), MelodyTrack(2, 48)}));
    // A division with its top bit set counts time in frames: 0xE7 is -25, for 25 frames a second,
    // and 0x28 is 40 ticks a frame, so 1000 ticks a second.
    Write(out / "midi" / "smpte.mid", Midi(1, 0xE728, {MelodyTrack(1, 20)}));

    // A text seed is one byte choosing the slot, then the Shift-JIS text.
    const std::string texts[] = {
        "　　　まおうぐんがせめてきた！　　　"_sj,
        "　　むらのモンスターをたおした！　　"_sj,
        "トルバン：ＬＶ12"_sj,
        "レベル：3　／　せいかく：ゆうかん→れいせい"_sj,
        "しょうかいりょう300ゴールドになりやす！"_sj,
        "ＨＰ100 -5"_sj,
        "ゆうしゃトルバン！！"_sj,
        "123 456-789",
    };
    int t = 0;
    for (const std::string& text : texts) {
        // The text fuzzer takes this byte modulo the slot count plus two, less one: bytes 1, 4 ...
        // 22 pick slots 0, 3 ... 21, all inside the table.
        WriteText(out / "text" / ("text" + std::to_string(t) + ".txt"), std::string(1, static_cast<char>(1 + t * 3)) + text);
        ++t;
    }

    WriteText(out / "script" / "title.txt", "# start a game from the title\n30 click 170 240\n");
    // Uses each action once, both extreme corners of the screen, a trailing comment and an empty
    // line.
    WriteText(out / "script" / "actions.txt",
              "1 move 0 0\n2 down 480 320\n3 up 10 10 # comment\n\n4 rdown 5 5\n5 rup 5 5\n6 click 240 160\n");

    std::printf("quorvath-fuzz-seeds: %d files in %s\n", written, out.c_str());
    return 0;
}
