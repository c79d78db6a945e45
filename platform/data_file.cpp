#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::string dataFolder;

// One open file descriptor, closed when it goes.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
#ifdef _WIN32
        if (fd >= 0) _close(fd);
#else
        if (fd >= 0) close(fd);
#endif
    }
};

std::string Unreadable(const char* why) { return std::string("unreadable (") + why + ")"; }

// Opens without waiting on anything (a pipe with no writer opens at once)
// and keeps the file only when the descriptor is a regular file's: a check
// of the path before opening could be raced by whatever is put there.
int OpenRegular(const char* path, std::string* reason) {
#ifdef _WIN32
    const int fd = _open(path, _O_RDONLY | _O_BINARY);
#else
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    if (fd < 0) {
        *reason = errno == ENOENT || errno == ENOTDIR ? "missing" : Unreadable(std::strerror(errno));
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        *reason = Unreadable(std::strerror(errno));
    } else if (S_ISREG(info.st_mode)) {
        return fd;
    } else if (S_ISDIR(info.st_mode)) {
        *reason = Unreadable("it is a folder");
#ifndef _WIN32
    } else if (S_ISFIFO(info.st_mode)) {
        *reason = Unreadable("it is a pipe");
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        *reason = Unreadable("it is a device");
#endif
    } else {
        *reason = Unreadable("it is not a regular file");
    }
    Descriptor closing{fd};
    return -1;
}

// Reads on from *size bytes up to `capacity`, to the end of the file;
// *overflow when there was more.
bool ReadAll(int fd, uint8_t* buffer, size_t capacity, size_t* size, bool* overflow, std::string* reason) {
    *overflow = false;
    for (;;) {
        uint8_t extra = 0;
        uint8_t* into = *size < capacity ? buffer + *size : &extra;
        const size_t want = *size < capacity ? capacity - *size : 1;
#ifdef _WIN32
        const long got = _read(fd, into, static_cast<unsigned>(want > 0x40000000 ? 0x40000000 : want));
#else
        const ssize_t got = read(fd, into, want);
#endif
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *reason = Unreadable(std::strerror(errno));
            return false;
        }
        if (got == 0) return true;
        if (into == &extra) {
            *overflow = true;
            return true;
        }
        *size += static_cast<size_t>(got);
    }
}

}  // namespace

void SetDataFolder(const std::string& folder) { dataFolder = folder; }

std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8String(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string DataPath(const char* path) {
    if (!path) return {};
    const std::filesystem::path p = Utf8Path(path);
    if (dataFolder.empty() || p.is_absolute()) return path;
    return Utf8String(Utf8Path(dataFolder) / p);
}

bool ReadRegularFileInto(const char* path, uint8_t* buffer, size_t capacity, size_t* size, std::string* reason) {
    Descriptor file{OpenRegular(path, reason)};
    if (file.fd < 0) return false;
    bool overflow = false;
    *size = 0;
    if (!ReadAll(file.fd, buffer, capacity, size, &overflow, reason)) return false;
    if (overflow) *reason = "too large";
    return !overflow;
}

bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes, std::string* reason) {
    Descriptor file{OpenRegular(path, reason)};
    if (file.fd < 0) return false;
    struct stat info {};
    const size_t expected = fstat(file.fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    if (expected > maxBytes) {
        *reason = "too large";
        return false;
    }
    // Room for what the file holds now; one that grows meanwhile is read
    // on, up to the limit.
    bytes->resize(std::min(maxBytes, expected + 1));
    size_t size = 0;
    bool overflow = false;
    for (;;) {
        if (!ReadAll(file.fd, bytes->data(), bytes->size(), &size, &overflow, reason)) return false;
        if (!overflow) break;
        if (bytes->size() >= maxBytes) {
            *reason = "too large";
            return false;
        }
        // The byte that overflowed was read past the buffer: it is lost, so
        // the file is read again from its start into a larger one.
        bytes->resize(std::min(maxBytes, bytes->size() * 2));
        if (lseek(file.fd, 0, SEEK_SET) != 0) {
            *reason = Unreadable(std::strerror(errno));
            return false;
        }
        size = 0;
    }
    bytes->resize(size);
    return true;
}

void NameUnplayable(const char* kind, const std::string& file, const char* reason) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(Utf8Path(file), error);
    std::fprintf(stderr, "quorvath: the %s %s in %s is not played: %s\n", kind, Utf8String(path.filename()).c_str(),
                 Utf8String(path.parent_path()).c_str(), reason);
}
