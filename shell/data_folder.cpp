#include "shell/data_folder.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Relative to the executable's parent folder, as the games layout of a
// system install puts it.
constexpr const char* kInstalledDataFolder = "share/games/quorvath";

bool HoldsData(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_directory(folder / "texture", ignored);
}

}  // namespace

std::string FindDataFolder(const std::string& executableDir) {
    fs::path beside = fs::path(executableDir).lexically_normal();
    if (!beside.has_filename()) beside = beside.parent_path();  // SDL ends the folder with a slash
    if (HoldsData(beside)) return beside.string();
    const fs::path installed = (beside / ".." / kInstalledDataFolder).lexically_normal();
    if (HoldsData(installed)) return installed.string();
    return beside.string();
}
