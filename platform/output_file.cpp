#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace surface {

namespace fs = std::filesystem;

namespace {

// The few calls that differ between POSIX and Windows.
#ifdef _WIN32
int openNew(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                 _S_IREAD | _S_IWRITE);
}
int openInPlace(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}
long writeSome(int fd, const uint8_t* data, std::size_t size) {
    return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool flushToDisk(int fd) { return _commit(fd) == 0; }
int closeFile(int fd) { return _close(fd); }
bool writableFile(const std::string& path) { return _access(path.c_str(), 2) == 0; }
void takeOverModeAndOwner(int, const std::string&) {}
#else
int openNew(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
}
// Opened without waiting: a FIFO that no process reads fails at once (ENXIO) instead of
// blocking until a reader comes. The writes that follow wait as usual.
int openInPlace(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
long writeSome(int fd, const uint8_t* data, std::size_t size) { return ::write(fd, data, size); }
bool flushToDisk(int fd) { return fsync(fd) == 0; }
int closeFile(int fd) { return ::close(fd); }
bool writableFile(const std::string& path) { return access(path.c_str(), W_OK) == 0; }
// The new file replaces the old one as it was: same permissions, same owner where we may.
void takeOverModeAndOwner(int fd, const std::string& old) {
    struct stat st {};
    if (stat(old.c_str(), &st) != 0) return;
    // Fails where the file is not ours to give away; then it becomes ours.
    const int owned = fchown(fd, st.st_uid, st.st_gid);
    static_cast<void>(owned);
    fchmod(fd, st.st_mode & 07777);
}
#endif

std::string reason(int error) { return std::strerror(error); }

// Paths are UTF-8 text (on Windows the programs run with the UTF-8 code page), which
// std::filesystem does not assume of a plain string there.
fs::path utf8Path(const std::string& text) { return fs::u8path(text); }

// Where path leads once its symbolic links are followed, as the system follows them.
bool followLinks(const std::string& path, std::string& target, std::string& why) {
    constexpr int kMaxLinks = 40;
    fs::path p = utf8Path(path);
    for (int k = 0; k <= kMaxLinks; ++k) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) {
            target = p.u8string();
            return true;
        }
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) {
            why = ec.message();
            return false;
        }
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    why = reason(ELOOP);
    return false;
}

// A new file beside target, under a name of its own; -1 (and why) when none can be made.
int makeTemporary(const std::string& target, std::string& temp, std::string& why) {
    static std::atomic<unsigned> counter{0};
    const fs::path t = utf8Path(target);
    // Room for the suffix within a file name's usual limit of 255 bytes.
    const std::string name = "." + t.filename().u8string().substr(0, 200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%06llx",
                      (ticks ^ (++counter * 0x9E3779B9ull)) & 0xFFFFFF);
        temp = (t.parent_path() / utf8Path(name + suffix)).u8string();
        const int fd = openNew(temp);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    why = reason(errno);
    return -1;
}

std::string writeAll(int fd, const std::vector<uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const long n = writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return reason(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    return "";
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0) closeFile(fd_);
}

std::string OutputFile::prepare() {
    if (prepared_) return "";
    std::string why;
    if (!followLinks(path_, target_, why)) return why;
    std::error_code ec;
    const fs::file_status status = fs::status(utf8Path(target_), ec);
    switch (status.type()) {
        case fs::file_type::regular:
            if (!writableFile(target_)) return reason(EACCES);  // read-only: not ours to replace
            [[fallthrough]];
        case fs::file_type::not_found: {
            std::string temp;
            const int fd = makeTemporary(target_, temp, why);
            if (fd < 0) return why;
            closeFile(fd);
            fs::remove(utf8Path(temp), ec);
            break;
        }
        case fs::file_type::directory: return reason(EISDIR);
        case fs::file_type::none: return ec.message();
        default:  // a device, a FIFO, a terminal
            fd_ = openInPlace(target_);
            if (fd_ < 0) return errno == ENXIO ? "no process reads the FIFO" : reason(errno);
            inPlace_ = true;
    }
    prepared_ = true;
    return "";
}

std::string OutputFile::write(const std::vector<uint8_t>& bytes) {
    std::string why = prepare();
    if (!why.empty()) return why;
    if (inPlace_) {
        why = writeAll(fd_, bytes);
        if (closeFile(fd_) != 0 && why.empty()) why = reason(errno);
        fd_ = -1;
        return why;
    }
    std::string temp;
    const int fd = makeTemporary(target_, temp, why);
    if (fd < 0) return why;
    takeOverModeAndOwner(fd, target_);
    why = writeAll(fd, bytes);
    if (why.empty() && !flushToDisk(fd)) why = reason(errno);
    if (closeFile(fd) != 0 && why.empty()) why = reason(errno);
    std::error_code ec;
    if (why.empty()) fs::rename(utf8Path(temp), utf8Path(target_), ec);
    if (ec) why = ec.message();
    if (!why.empty()) fs::remove(utf8Path(temp), ec);
    return why;
}

std::string writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return OutputFile(path).write(bytes);
}

}  // namespace surface
