#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/graphics.h"
#include "tests/byte_writer.h"

namespace {

using bytes::Put16;
using bytes::Put32;

// A 24-bit bottom-up bitmap; pixel(x, y) gives 0xRRGGBB.
template <typename F>
std::vector<uint8_t> Bitmap(int32_t w, int32_t h, F pixel, int32_t claimW = 0, int32_t claimH = 0) {
    const int rowBytes = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + rowBytes * h);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, claimW ? claimW : w);
    Put32(b, claimH ? claimH : h);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, rowBytes * h);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            b.push_back(c & 0xFF);
            b.push_back((c >> 8) & 0xFF);
            b.push_back((c >> 16) & 0xFF);
        }
        for (int pad = w * 3; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

class TextureLoading : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("qv-tex-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // No slot remembers a file an earlier test of this process loaded
        // (the half-width glyphs once English was used).
        ReleaseGraphics();
        ASSERT_TRUE(InitGraphics());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(TextureLoading, BlackBecomesTransparentAndColoursStay) {
    const auto bmp = Bitmap(256, 256, [](int x, int y) { return (x + y) % 2 ? 0x000000u : 0x102030u; });
    LoadTexture(Write("a.bmp", bmp).c_str(), 6);
    const uint32_t* p = LockTexturePixels(6);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xFF102030u);
    EXPECT_EQ(p[1], 0u);
    EXPECT_EQ(p[255 * 256 + 254], 0u);
    EXPECT_EQ(p[255 * 256 + 255], 0xFF102030u);
    EXPECT_NE(std::string(TextureFileName(6)).find("a.bmp"), std::string::npos);
}

TEST_F(TextureLoading, ASmallerPictureLiesTopLeft) {
    const auto bmp = Bitmap(16, 8, [](int x, int y) { return 0x010000u * (x + 1) + y + 1; });
    LoadTexture(Write("small.bmp", bmp).c_str(), 7);
    const uint32_t* p = LockTexturePixels(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xFF010001u);
    EXPECT_EQ(p[7 * 256 + 15], 0xFF100008u);
    EXPECT_EQ(p[16], 0u);
    EXPECT_EQ(p[8 * 256], 0u);
}

// A 16-bit bitmap with 5-6-5 bit fields: its channels are widened by
// repeating their bits, as graphics hardware does, not merely shifted.
TEST_F(TextureLoading, SixteenBitChannelsAreWidenedByRepeatingTheirBits) {
    const uint16_t texels[] = {0x0004, 0x0003, 0x07E0, 0xF81F};
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 66 + 8);
    Put32(b, 0);
    Put32(b, 66);
    Put32(b, 40);
    Put32(b, 4);
    Put32(b, 1);
    Put16(b, 1);
    Put16(b, 16);
    Put32(b, 3);  // bit fields
    Put32(b, 8);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    Put32(b, 0xF800);
    Put32(b, 0x07E0);
    Put32(b, 0x001F);
    for (uint16_t t : texels) Put16(b, t);
    LoadTexture(Write("565.bmp", b).c_str(), 9);
    const uint32_t* p = LockTexturePixels(9);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0xFF000021u);  // blue 00100 -> 00100001
    EXPECT_EQ(p[1], 0xFF000018u);  // blue 00011 -> 00011000
    EXPECT_EQ(p[2], 0xFF00FF00u);
    EXPECT_EQ(p[3], 0xFFFF00FFu);
}

// A bitfield bitmap of 16- or 32-bit texels given row by row, top row first:
// header of infoSize bytes (40 with the masks after it, or longer with the
// masks inside), stored bottom-up unless topDown.
std::vector<uint8_t> BitfieldBitmap(int w, int bits, uint32_t infoSize, uint32_t compression,
                                    std::vector<uint32_t> masks, const std::vector<std::vector<uint32_t>>& rows,
                                    bool topDown = false) {
    const int h = static_cast<int>(rows.size());
    const int rowBytes = (w * bits + 31) / 32 * 4;
    const uint32_t masksAfter = infoSize == 40 ? (compression == 6 ? 16 : 12) : 0;
    const uint32_t pixelsAt = 14 + infoSize + masksAfter;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, pixelsAt + rowBytes * h);
    Put32(b, 0);
    Put32(b, pixelsAt);
    Put32(b, infoSize);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(topDown ? -h : h));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(bits));
    Put32(b, compression);
    Put32(b, rowBytes * h);
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    masks.resize((infoSize == 40 ? masksAfter : infoSize - 40) / 4, 0);
    for (uint32_t m : masks) Put32(b, m);
    for (int y = 0; y < h; ++y) {
        for (uint32_t t : rows[topDown ? y : h - 1 - y]) bits == 32 ? Put32(b, t) : Put16(b, t);
        for (int pad = w * bits / 8; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

// Masks SDL 2.26 has no pixel format for, as the bitmap suite has them:
// read through the masks all the same, each channel widened by repeating
// its bits, alpha only where the header says there is one.
TEST_F(TextureLoading, BitfieldsSdlHasNoFormatForAreReadThroughTheirMasks) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint32_t> want;  // texels (0, 0), (1, 0), (0, 1), (1, 1)
    } const cases[] = {
        {"32-bit, red in the top byte, masks after the header",
         BitfieldBitmap(2, 32, 40, 3, {0xFF000000, 0x00000FF0, 0x00FF0000},
                        {{0x12560340, 0x00560000}, {0xFF000000, 0x00000000}}),
         {0xFF123456, 0xFF000056, 0xFFFF0000, 0}},
        {"32-bit, masks and alpha inside a 56-byte header, top row first",
         BitfieldBitmap(2, 32, 56, 3, {0xFF000000, 0x0000FF00, 0x000000FF, 0x00FF0000},
                        {{0x11802233, 0x44FF5566}, {0x00000000, 0xFF00FFFF}}, true),
         {0x80112233, 0xFF445566, 0, 0x00FFFFFF}},
        {"32-bit, alpha after a 40-byte header",
         BitfieldBitmap(2, 32, 40, 6, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
                        {{0x332211C0, 0x00000000}, {0x000000FF, 0xFFFFFF00}}),
         {0xC0112233, 0, 0, 0x00FFFFFF}},
        {"16-bit, two bits of red, three of green, one of blue",
         BitfieldBitmap(2, 16, 40, 3, {0x0030, 0x000E, 0x0001}, {{0x0030, 0x000E}, {0x0001, 0x0024}}),
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFAA4900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadTexture(Write("bitfields.bmp", c.file).c_str(), 9);
        const uint32_t* p = LockTexturePixels(9);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<uint32_t>({p[0], p[1], p[256], p[257]}), c.want);
        EXPECT_EQ(p[2], 0u);
    }
    // Cut short, such a file is refused like any other.
    std::vector<uint8_t> cut = cases[0].file;
    cut.resize(cut.size() - 4);
    ::testing::internal::CaptureStderr();
    LoadTexture(Write("cut.bmp", cut).c_str(), 9);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(TextureLoaded(9));
}

// What standard error hears of pictures that could not be loaded: one
// heading, then the file, its folder and why, a line each.
std::string Report(const std::vector<std::string>& lines) {
    std::string said = "quorvath: These pictures could not be loaded; the game goes on without them:\n";
    for (const std::string& line : lines) said += "quorvath: " + line + "\n";
    return said;
}

TEST_F(TextureLoading, MissingUnreadableAndBrokenFilesLeaveTheSlotEmptyAndSayWhy) {
    const auto good = Bitmap(4, 4, [](int, int) { return 0xFFFFFFu; });
    std::vector<uint8_t> forged = Bitmap(4, 4, [](int, int) { return 0xFFFFFFu; }, 65536, 65536);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
    std::filesystem::create_directories(dir / "folder.bmp");
    const std::string at = " in " + dir.string() + ": ";
    const struct {
        std::string path;
        std::string line;
    } kCases[] = {
        {(dir / "absent.bmp").string(), "absent.bmp" + at + "missing"},
        {(dir / "none" / "absent.bmp").string(),
         "absent.bmp in " + (dir / "none").string() + ": missing (there is no such folder)"},
        {(dir / "folder.bmp").string(), "folder.bmp" + at + "unreadable (it is a folder)"},
        {Write("forged.bmp", forged), "forged.bmp" + at + "not a bitmap (unsupported size)"},
        {Write("truncated.bmp", truncated), "truncated.bmp" + at + "not a bitmap ("},
        {Write("text.bmp", {'h', 'e', 'l', 'l', 'o'}), "text.bmp" + at + "not a bitmap (no bitmap header)"},
    };
    for (const auto& c : kCases) {
        LoadTexture(Write("ok.bmp", good).c_str(), 2);
        ASSERT_TRUE(TextureLoaded(2));
        ::testing::internal::CaptureStderr();
        LoadTexture(c.path.c_str(), 2);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(TextureLoaded(2)) << c.path;
        EXPECT_EQ(LockTexturePixels(2), nullptr);
        // SDL words the reason a truncated file fails; only its start is ours.
        const std::string want = Report({c.line});
        if (c.line.back() == '(') {
            EXPECT_EQ(said.rfind(want.substr(0, want.size() - 1), 0), 0u) << said;
        } else {
            EXPECT_EQ(said, want);
        }
    }
}

TEST_F(TextureLoading, APathTooLongToRememberIsRefused) {
    const std::string longName = std::string(300, 'x') + ".bmp";
    ::testing::internal::CaptureStderr();
    LoadTexture(longName.c_str(), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              Report({longName + " in " + std::filesystem::current_path().string() + ": the path is too long"}));
    EXPECT_FALSE(TextureLoaded(3));
    EXPECT_STREQ(TextureFileName(3), "");
}

// The game's own load: one message for all the pictures that failed, each
// named with the folder it was looked for in, the good ones loaded.
TEST_F(TextureLoading, OneMessageNamesEveryPictureTheGameCouldNotLoad) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::create_directories("texture");
    const auto good = Bitmap(8, 8, [](int, int) { return 0x336699u; });
    const char* kGood[] = {"system", "button", "bg", "bg2", "uuefont00", "uuefont01", "unit00", "enemy", "effect"};
    for (const char* name : kGood) Write(std::string("texture/") + name + ".bmp", good);
    Write("texture/logo.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    ::testing::internal::CaptureStderr();
    LoadAllTextures();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string folder = (dir / "texture").string();
    EXPECT_EQ(said, Report({"logo.bmp in " + folder + ": not a bitmap (no bitmap header)",
                            "staff.bmp in " + folder + ": missing"}));
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_TRUE(TextureLoaded(slot)) << slot;
    EXPECT_FALSE(TextureLoaded(7));
    EXPECT_FALSE(TextureLoaded(16));

    // A reset reads them again and says so once more, in one message.
    std::filesystem::remove("texture/system.bmp");
    ::testing::internal::CaptureStderr();
    NoteSurfaceLost();
    ResetDevice();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              Report({"system.bmp in " + folder + ": missing",
                      "logo.bmp in " + folder + ": not a bitmap (no bitmap header)",
                      "staff.bmp in " + folder + ": missing"}));

    // Without the folder every picture is named, and the folder is said to be gone.
    std::filesystem::remove_all("texture");
    ::testing::internal::CaptureStderr();
    LoadAllTextures();
    const std::string none = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(before);
    std::vector<std::string> lines;
    for (const char* name : {"system", "button", "bg", "bg2", "uuefont00", "uuefont01", "unit00", "logo", "enemy",
                             "effect", "staff"})
        lines.push_back(std::string(name) + ".bmp in " + folder + ": missing (there is no such folder)");
    EXPECT_EQ(none, Report(lines));
}

TEST_F(TextureLoading, ResetReloadsFilesAndBlanksTheHeroSlots) {
    const auto bmp = Bitmap(2, 2, [](int, int) { return 0x405060u; });
    LoadTexture(Write("r.bmp", bmp).c_str(), 0);
    ASSERT_NE(LockTexturePixels(0), nullptr);
    LockTexturePixels(0)[0] = 0xFF000001;  // changed at run time
    LockTexturePixels(12)[5] = 0xFFFFFFFF; // a hero picture
    NoteSurfaceLost();
    EXPECT_TRUE(DeviceNeedsReset());
    ResetDevice();
    EXPECT_FALSE(DeviceNeedsReset());
    EXPECT_EQ(LockTexturePixels(0)[0], 0xFF405060u);
    EXPECT_EQ(LockTexturePixels(12)[5], 0u);
    EXPECT_FALSE(TextureLoaded(10));
}

// Every file of the real-world BMP suite, walked so that files added later
// are covered too. None may crash the loader; every good file of g/ loads,
// and so does the questionable 32-bit bitfield file with its masks in a
// 52-byte header.
TEST_F(TextureLoading, SurvivesEveryFileOfTheBmpCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(QUORVATH_CORPUS_DIR) / "bmp";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no BMP corpus at " << corpus << " (set QUORVATH_CORPUS_DIR when configuring)";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".bmp") continue;
        ++files;
        const std::string folder = entry.path().parent_path().filename().string();
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(folder + "/" + name);
        LoadTexture(entry.path().string().c_str(), 3);
        EXPECT_EQ(TextureLoaded(3), LockTexturePixels(3) != nullptr);
        if (folder == "g" || (folder == "q" && name == "rgb32h52.bmp")) {
            EXPECT_TRUE(TextureLoaded(3));
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// What ImageMagick reads from a file: its size and 8-bit RGBA pixels, top
// row first. False when ImageMagick is missing or cannot read the file.
bool ImageMagickPixels(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgba) {
    if (path.find('\'') != std::string::npos) return false;
    const std::string quoted = "'" + path + "[0]'";
    FILE* size = popen(("identify -format '%w %h' " + quoted + " 2>/dev/null").c_str(), "r");
    if (!size) return false;
    const int got = std::fscanf(size, "%d %d", width, height);
    if (pclose(size) != 0 || got != 2 || *width <= 0 || *height <= 0) return false;
    FILE* pixels = popen(("convert " + quoted + " -depth 8 rgba:- 2>/dev/null").c_str(), "r");
    if (!pixels) return false;
    rgba->assign(static_cast<size_t>(*width) * *height * 4, 0);
    const size_t read = std::fread(rgba->data(), 1, rgba->size(), pixels);
    return pclose(pixels) == 0 && read == rgba->size();
}

// Every bitmap of the real-world corpus loads or is refused with its path
// named; none may crash the loader (the sanitizer build watches the
// reads). Where a good file loads, its pixels are the ones ImageMagick
// reads, with opaque black turned transparent, cut to the slot's 256x256.
TEST_F(TextureLoading, EveryCorpusBitmapLoadsAsImageMagickReadsItOrIsRefused) {
    const std::filesystem::path corpus = std::filesystem::path(QUORVATH_CORPUS_DIR) / "bmp";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no bitmap corpus at " << corpus << " (set QUORVATH_CORPUS_DIR when configuring)";
    int files = 0, compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".bmp") continue;
        ++files;
        const std::string path = entry.path().string();
        const std::string folder = entry.path().parent_path().filename().string();
        SCOPED_TRACE(folder + "/" + entry.path().filename().string());
        ::testing::internal::CaptureStderr();
        LoadTexture(path.c_str(), 6);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const uint32_t* p = LockTexturePixels(6);
        if (p) {
            EXPECT_EQ(said, "");
        } else {
            const std::string line = entry.path().filename().string() + " in " +
                                     entry.path().parent_path().string() + ": not a bitmap (";
            EXPECT_EQ(said.rfind(Report({line}).substr(0, Report({line}).size() - 1), 0), 0u) << said;
        }
        if (!p || folder != "g") continue;
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        if (!ImageMagickPixels(path, &width, &height, &rgba)) {
            ADD_FAILURE() << "ImageMagick cannot read a good bitmap that we load";
            continue;
        }
        ++compared;
        int differ = 0;
        std::string first;
        for (int y = 0; y < kTextureSize; ++y) {
            for (int x = 0; x < kTextureSize; ++x) {
                uint32_t want = 0;
                if (x < width && y < height) {
                    const uint8_t* c = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                    want = uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
                    if (want == 0xFF000000u) want = 0;
                }
                const uint32_t have = p[y * kTextureSize + x];
                if (have == want) continue;
                if (differ++ == 0) {
                    char where[96];
                    std::snprintf(where, sizeof where, "(%d, %d): %08X, ImageMagick %08X", x, y, have, want);
                    first = where;
                }
            }
        }
        EXPECT_EQ(differ, 0) << "pixels differ from ImageMagick's, the first at " << first;
    }
    EXPECT_GT(files, 0);
    std::printf("%d bitmaps, %d good ones compared with ImageMagick\n", files, compared);
}

}  // namespace
