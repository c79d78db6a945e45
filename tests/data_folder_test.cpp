#include "shell/data_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A throwaway tree laid out like a system install: usr/games for the
// executable, usr/share/games/quorvath for the data.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("quorvath-data-folder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        games = root / "usr/games";
        installed = root / "usr/share/games/quorvath";
        fs::remove_all(root);
        fs::create_directories(games);
    }
    void TearDown() override { fs::remove_all(root); }
    static void Holds(const fs::path& folder) { fs::create_directories(folder / "texture"); }

    fs::path root, games, installed;
};

TEST_F(DataFolder, BesideTheExecutableComesFirst) {
    Holds(games);
    Holds(installed);
    EXPECT_EQ(FindDataFolder(games.string()), games.string());
}

TEST_F(DataFolder, ASystemInstallIsFoundFromTheExecutablesFolder) {
    Holds(installed);
    // SDL gives the executable's folder with a trailing slash.
    EXPECT_EQ(FindDataFolder(games.string() + "/"), installed.string());
    EXPECT_EQ(FindDataFolder(games.string()), installed.string());
}

TEST_F(DataFolder, WithNoDataAnywhereTheExecutablesFolderIsNamed) {
    // A sound/ folder alone, or a file called texture, is not the data.
    fs::create_directories(installed / "sound");
    fs::create_directories(games);
    std::FILE* notAFolder = std::fopen((games / "texture").c_str(), "w");
    ASSERT_NE(notAFolder, nullptr);
    std::fclose(notAFolder);
    EXPECT_EQ(FindDataFolder(games.string() + "/"), games.string());
}

TEST_F(DataFolder, OnlyTheGamesLayoutBesideTheParentIsTried) {
    // Data two levels up, or in a folder of another name, is not ours.
    Holds(root / "share/games/quorvath");
    Holds(root / "usr/share/quorvath");
    EXPECT_EQ(FindDataFolder(games.string()), games.string());
}

}  // namespace
