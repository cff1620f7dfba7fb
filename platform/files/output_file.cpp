// Output files written whole: a temporary beside the target, renamed over it once complete.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace surface {

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 text (on Windows the programs run with the UTF-8 code page), which
// std::filesystem does not assume of a plain string there.
fs::path utf8Path(const std::string& text) { return fs::u8path(text); }

std::string reason(int error) { return std::strerror(error); }

// The named temporary file of the moment, where no unnamed one can be had: removed when the
// program ends while it exists, by exit or by a signal that ends it. One at a time.
char pendingName[4096];
volatile std::sig_atomic_t pending = 0;

void removePending() {
    if (pending == 0) return;
    pending = 0;
#ifdef _WIN32
    _unlink(pendingName);
#else
    unlink(pendingName);
#endif
}

// Called with the ending signals held: the name is removed if the program ends before
// unwatchPending.
void watchPending(const std::string& name);
void unwatchPending();

void recordPending(const std::string& name) {
    static const bool atExit = std::atexit(removePending) == 0;
    static_cast<void>(atExit);
    const std::size_t n = std::min(name.size(), sizeof pendingName - 1);
    std::memcpy(pendingName, name.data(), n);
    pendingName[n] = '\0';
    pending = 1;
}

#ifdef _WIN32
// A console's Ctrl-C ends the process from a thread of its own, which nothing here can
// hold back: only an exit removes the file.
struct SignalsHeld {
    SignalsHeld() {}
};
void watchPending(const std::string& name) { recordPending(name); }
void unwatchPending() { pending = 0; }
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction previousActions[kEndingCount];
bool watching[kEndingCount] = {};

extern "C" void onEndingSignal(int signal) {
    const int saved = errno;
    removePending();
    // The signal goes on to what was there before: the usual end, or another handler's.
    for (int k = 0; k < kEndingCount; ++k) {
        if (kEndingSignals[k] == signal) sigaction(signal, &previousActions[k], nullptr);
    }
    raise(signal);
    errno = saved;
}

// Keeps the ending signals away while a name is made or given up, so that the handler
// never sees half of it.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kEndingSignals) sigaddset(&set, s);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

void watchPending(const std::string& name) {
    recordPending(name);
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < kEndingCount; ++k) {
        sigaction(kEndingSignals[k], nullptr, &previousActions[k]);
        // A signal the program was started to ignore (nohup) stays ignored.
        watching[k] = previousActions[k].sa_handler != SIG_IGN;
        if (watching[k]) sigaction(kEndingSignals[k], &action, nullptr);
    }
}

void unwatchPending() {
    pending = 0;
    for (int k = 0; k < kEndingCount; ++k) {
        if (watching[k]) sigaction(kEndingSignals[k], &previousActions[k], nullptr);
        watching[k] = false;
    }
}
#endif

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
int removeFile(const std::string& path) { return _unlink(path.c_str()); }
// ReplaceFile keeps the target's attributes, owner and ACL on the new file.
bool replaceFile(const std::string& from, const std::string& to, std::string& why) {
    const std::wstring source = utf8Path(from).wstring(), target = utf8Path(to).wstring();
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr)) {
        return true;
    }
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    std::error_code ec(static_cast<int>(GetLastError()), std::system_category());
    why = ec.message();
    return false;
}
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
int removeFile(const std::string& path) { return unlink(path.c_str()); }
bool replaceFile(const std::string& from, const std::string& to, std::string& why) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    why = reason(errno);
    return false;
}
#endif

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

// A hidden name beside the target, different at every call.
std::string nameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const fs::path t = utf8Path(target);
    // Room for the suffix within a file name's usual limit of 255 bytes.
    const std::string base = "." + t.filename().u8string().substr(0, 200);
    const auto ticks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%06llx",
                  (ticks ^ (++counter * 0x9E3779B9ull)) & 0xFFFFFF);
    return (t.parent_path() / utf8Path(base + suffix)).u8string();
}

// A new file in the target's directory, to become the target once written whole. Where the
// system allows, it has no name until then (O_TMPFILE), so that no end of the program, not
// even SIGKILL, leaves it behind; else it has a hidden name of its own, removed on every end
// of the program that can be caught.
class Temporary {
public:
    explicit Temporary(std::string target) : target_(std::move(target)) {}
    ~Temporary() { discard(); }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return fd_; }

    // Empty when the file is made, else why not.
    std::string open() {
#ifdef O_TMPFILE
        const fs::path dir = utf8Path(target_).parent_path();
        fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) return "";
        // Not every file system makes unnamed files; a refused directory refuses both.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return reason(errno);
#endif
        SignalsHeld held;
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = nameBeside(target_);
            fd_ = openNew(name_);
            if (fd_ >= 0) {
                watchPending(name_);
                return "";
            }
            if (errno != EEXIST) break;
        }
        name_.clear();
        return reason(errno);
    }

    // Puts the file, written, in the target's place; empty when done, else why not (and the
    // file is gone).
    std::string replaceTarget() {
        std::string why;
        if (name_.empty()) {
            why = linkUnnamed();
            if (!why.empty() || name_.empty()) return why;  // named as the target: done
        }
        if (closeFile(fd_) != 0) why = reason(errno);
        fd_ = -1;
        if (!why.empty()) return why;
        SignalsHeld held;
        if (!replaceFile(name_, target_, why)) return why;
        unwatchPending();
        name_.clear();
        return "";
    }

    // Closes and removes the file, if it is still there.
    void discard() {
        if (fd_ >= 0) closeFile(fd_);
        fd_ = -1;
        if (name_.empty()) return;
        SignalsHeld held;
        removeFile(name_);
        unwatchPending();
        name_.clear();
    }

private:
#ifdef O_TMPFILE
    // The unnamed file, still open, under the target's name where nothing is there yet, else
    // under a hidden name beside it. The ending signals wait meanwhile, so that only SIGKILL
    // between this link and the rename that follows could leave that name behind.
    std::string linkUnnamed() {
        SignalsHeld held;
        const std::string through = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = attempt == 0 ? target_ : nameBeside(target_);
            // By the descriptor itself where that is allowed, else through /proc.
            if (linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0 &&
                (errno == EEXIST || linkat(AT_FDCWD, through.c_str(), AT_FDCWD, name.c_str(),
                                           AT_SYMLINK_FOLLOW) != 0)) {
                if (errno == EEXIST) continue;
                return reason(errno);
            }
            if (attempt == 0) {
                const int closed = closeFile(fd_);
                fd_ = -1;
                return closed == 0 ? "" : reason(errno);
            }
            name_ = name;
            watchPending(name_);
            return "";
        }
        return reason(EEXIST);
    }
#else
    std::string linkUnnamed() { return reason(ENOTSUP); }
#endif

    std::string target_;
    std::string name_;  // empty while the file has no name
    int fd_ = -1;
};

#ifdef __linux__
// The names of a file's extended attributes (by path, or by descriptor when path is null);
// false when they cannot be read. A file system without them has none.
bool attributeNames(const char* path, int fd, std::vector<std::string>& names) {
    names.clear();
    for (;;) {
        const ssize_t size =
            path != nullptr ? listxattr(path, nullptr, 0) : flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        std::vector<char> list(static_cast<std::size_t>(size) + 1);
        const ssize_t got = path != nullptr ? listxattr(path, list.data(), list.size() - 1)
                                            : flistxattr(fd, list.data(), list.size() - 1);
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return false;
        for (ssize_t at = 0; at < got; at += static_cast<ssize_t>(std::strlen(&list[at])) + 1)
            names.emplace_back(&list[at]);
        return true;
    }
}

// The target's extended attributes (its ACL among them) onto the new file, and none of its
// own (a default ACL of the directory) that the target lacks.
bool copyExtendedAttributes(int fd, const std::string& target) {
    std::vector<std::string> wanted, had;
    if (!attributeNames(target.c_str(), -1, wanted) || !attributeNames(nullptr, fd, had))
        return false;
    for (const std::string& name : had) {
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(fd, name.c_str()) != 0)
            return false;
    }
    for (const std::string& name : wanted) {
        for (;;) {
            const ssize_t size = getxattr(target.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) return false;
            std::vector<char> value(static_cast<std::size_t>(size) + 1);
            const ssize_t got =
                getxattr(target.c_str(), name.c_str(), value.data(), value.size() - 1);
            if (got < 0 && errno == ERANGE) continue;
            if (got < 0 ||
                fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0)
                return false;
            break;
        }
    }
    return true;
}
#endif

// Whether a file made now can stand in for target as the target stands (st): the same single
// link, owner, group, permissions and extended attributes (ACLs among them), which are copied
// onto it. False when anything of it would be lost by a rename: then the file is written in
// place.
bool takeOverMetadata(int fd, const std::string& target, const struct stat& st) {
#ifdef _WIN32
    static_cast<void>(fd);
    static_cast<void>(target);
    static_cast<void>(st);
    return true;  // ReplaceFile carries them
#else
    if (st.st_nlink != 1) return false;
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    // Giving a file away, or to a group not ours, fails where we may not: then it stays as is.
    if ((now.st_uid != st.st_uid || now.st_gid != st.st_gid) &&
        fchown(fd, st.st_uid, st.st_gid) != 0) {
        return false;
    }
    if (fchmod(fd, st.st_mode & 07777) != 0) return false;
#ifdef __linux__
    if (!copyExtendedAttributes(fd, target)) return false;
#endif
    // A bit the system dropped (set-group-ID on a group not ours) is lost too.
    return fstat(fd, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
           (now.st_mode & 07777) == (st.st_mode & 07777);
#endif
}

// The complete picture written into the target itself, which keeps its inode, links, owner,
// permissions and attributes. Room for it is had first where the system can say, so that a
// full disk leaves the old picture whole.
std::string writeInPlace(const std::string& target, const std::vector<uint8_t>& bytes) {
#ifdef _WIN32
    static_cast<void>(target);
    static_cast<void>(bytes);
    return reason(EACCES);
#else
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return reason(errno);
    struct stat st {};
    std::string why;
    if (fstat(fd, &st) != 0) {
        why = reason(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = reason(EINVAL);  // no longer the file it was
    }
#ifdef __linux__
    const auto size = static_cast<off_t>(bytes.size());
    if (why.empty() && size > st.st_size && fallocate(fd, 0, 0, size) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        why = reason(errno);
    }
#endif
    if (why.empty()) why = writeAll(fd, bytes);
    if (why.empty() && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) why = reason(errno);
    if (why.empty() && !flushToDisk(fd)) why = reason(errno);
    if (closeFile(fd) != 0 && why.empty()) why = reason(errno);
    return why;
#endif
}

}  // namespace

bool followSymbolicLinks(const std::string& path, std::string& target, std::string& why) {
    return followLinks(path, target, why);
}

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
        case fs::file_type::regular: {
            if (!writableFile(target_)) return reason(EACCES);  // read-only: not ours to replace
            // Where no file can be made beside it, it is written in place.
            Temporary temp(target_);
            if (!temp.open().empty()) {
                const int fd = openInPlace(target_);
                if (fd < 0) return reason(errno);
                closeFile(fd);
            }
            break;
        }
        case fs::file_type::not_found: {
            Temporary temp(target_);
            why = temp.open();
            if (!why.empty()) return why;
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
    struct stat st {};
    const bool exists = stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    Temporary temp(target_);
    why = temp.open();
    if (!why.empty() || (exists && !takeOverMetadata(temp.fd(), target_, st))) {
        if (!exists) return why;
        temp.discard();
        return writeInPlace(target_, bytes);
    }
    why = writeAll(temp.fd(), bytes);
    if (why.empty() && !flushToDisk(temp.fd())) why = reason(errno);
    if (why.empty()) why = temp.replaceTarget();
    return why;  // the temporary file, if still there, goes with temp
}

std::string writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    return OutputFile(path).write(bytes);
}

}  // namespace surface
