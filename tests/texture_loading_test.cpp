#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/graphics.h"

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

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

TEST_F(TextureLoading, MissingForgedAndBrokenFilesLeaveTheSlotEmptyAndNameThePath) {
    const auto good = Bitmap(4, 4, [](int, int) { return 0xFFFFFFu; });
    std::vector<uint8_t> forged = Bitmap(4, 4, [](int, int) { return 0xFFFFFFu; }, 65536, 65536);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
    const std::string paths[] = {(dir / "absent.bmp").string(), Write("forged.bmp", forged),
                                 Write("truncated.bmp", truncated), Write("text.bmp", {'h', 'e', 'l', 'l', 'o'})};
    for (const std::string& path : paths) {
        LoadTexture(Write("ok.bmp", good).c_str(), 2);
        ASSERT_TRUE(TextureLoaded(2));
        ::testing::internal::CaptureStderr();
        LoadTexture(path.c_str(), 2);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(TextureLoaded(2)) << path;
        EXPECT_EQ(LockTexturePixels(2), nullptr);
        EXPECT_EQ(said, path + "\n");
    }
}

TEST_F(TextureLoading, APathTooLongToRememberIsRefused) {
    const std::string longName = std::string(300, 'x') + ".bmp";
    ::testing::internal::CaptureStderr();
    LoadTexture(longName.c_str(), 3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), longName + "\n");
    EXPECT_FALSE(TextureLoaded(3));
    EXPECT_STREQ(TextureFileName(3), "");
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
// are covered too. None may crash the loader; the good files of g/ in the
// kinds our pictures are saved in (24-bit and palette) load.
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
        if (folder == "g" && (name.rfind("pal", 0) == 0 || name.rfind("rgb24", 0) == 0)) {
            EXPECT_TRUE(TextureLoaded(3));
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
