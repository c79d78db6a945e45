#include "shell/data_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/data_file.h"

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
    fs::path beside = Utf8Path(executableDir).lexically_normal();
    if (!beside.has_filename()) beside = beside.parent_path();  // SDL ends the folder with a slash
    const fs::path installed = (beside / ".." / kInstalledDataFolder).lexically_normal();
    const fs::path& folder = !HoldsData(beside) && HoldsData(installed) ? installed : beside;
    return Utf8String(folder);
}
