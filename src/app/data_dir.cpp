/*
 * Settles which directory a run keeps its data in and holds it against a second game. RunDir::open
 * picks either a lasting directory through dataDirFor or a throwaway one through ScratchDir::make,
 * and then has DataDirLock::claim lock whichever it got. The path is made canonical before the
 * claim, so the lock and everything after it work on the resolved place. Failures come back as an
 * empty or false result with a line for the player in `why`, which is left alone on success.
 */
#include "app/data_dir.hpp"

#include "engine/store.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// Makes the directory if it is missing and returns its canonical path. `from` only names the
// setting the path came from, so that the message tells the player which one to change.
std::optional<fs::path> usable(const fs::path& dir, const std::string& from, std::string& why) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        eng::makePrivateDirectories(dir, ec);
    }
    // A set `ec` means that making or examining the path failed; a clear one here means that
    // something else, such as a plain file, has the name. The message ends differently for the
    // two.
    if (ec || !fs::is_directory(dir, ec)) {
        why = "cannot use " + dir.string() + " (from " + from + ") as the data directory" +
              (ec ? " (" + ec.message() + ")" : std::string(" (not a directory)")) + "; give --data-dir DIR";
        return std::nullopt;
    }
    // Links on the way to the directory are the player's own choice and are followed, once, here;
    // only what the game makes inside it is opened without following links.
    const fs::path real = fs::canonical(dir, ec);
    if (ec) {
        why = "cannot use " + dir.string() + " (from " + from + ") as the data directory (" + ec.message() +
              "); give --data-dir DIR";
        return std::nullopt;
    }
    return real;
}

// Locks one open descriptor for this process; false with `busy` set when another holds it.
bool lockOpen(int fd, bool& busy, int& err) {
    // LOCK_NB makes a held lock fail at once instead of waiting for the other game to end. A
    // signal may still interrupt the call, which says nothing about the lock, so it is tried
    // again.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        err = errno;
        busy = err == EWOULDBLOCK;
        return false;
    }
    return true;
}

} // namespace

// The first source that is set decides: the given path, then XDG_DATA_HOME, then HOME. If its
// directory cannot be used, the next is not tried, so progress never lands silently elsewhere.
// With XDG_DATA_HOME=/data the result is /data/kestrune, links resolved.
std::optional<fs::path> dataDirFor(const std::optional<std::string>& given, std::string& why) {
    if (given) {
        if (given->empty()) {
            why = "the data directory cannot be an empty path";
            return std::nullopt;
        }
        return usable(*given, "--data-dir", why);
    }
    // The base-directory convention: a relative XDG_DATA_HOME is not a place, and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return usable(fs::path(xdg) / "kestrune", "XDG_DATA_HOME", why);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return usable(fs::path(home) / ".local" / "share" / "kestrune", "HOME", why);
    }
    why = "neither XDG_DATA_HOME nor HOME is set, so there is no data directory; give --data-dir DIR";
    return std::nullopt;
}

std::unique_ptr<ScratchDir> ScratchDir::make(std::string& why) {
    std::error_code ec;
    const fs::path tmp = fs::temp_directory_path(ec);
    if (ec) {
        const char* env = std::getenv("TMPDIR");
        why = "no usable temporary directory" +
              (env ? " (TMPDIR is '" + std::string(env) + "')" : std::string()) + ": " + ec.message();
        return nullptr;
    }
    // mkdtemp writes the name it chose over the six X's, so this must be a writable string, and
    // from then on it holds the real path.
    std::string tmpl = (tmp / "kestrune-run-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        why = "cannot make a temporary directory in " + tmp.string() + ": " +
              std::generic_category().message(errno);
        return nullptr;
    }
    // The temporary directory may be reached through a link; the store opens nothing through one.
    std::error_code real;
    fs::path made = fs::canonical(tmpl, real);
    return std::unique_ptr<ScratchDir>(new ScratchDir(real ? fs::path(tmpl) : made));
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

// Takes two locks, always the directory first, and gives up the first if the second fails. Each
// belongs to its own open descriptor, so a second claim within one process is refused too.
std::unique_ptr<DataDirLock> DataDirLock::claim(const fs::path& dir, std::string& why) {
    const std::string busyLine = "another kestrune is already playing from " + dir.string() +
                                 "; close it first, or give this one --data-dir with another directory";
    // The directory itself is locked, which needs no right to write there (a read-only directory
    // still tells two games apart) ...
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        why = "cannot lock the data directory " + dir.string() + " (" +
              std::generic_category().message(errno) + ")";
        return nullptr;
    }
    bool busy = false;
    int err = 0;
    if (!lockOpen(dirFd, busy, err)) {
        ::close(dirFd);
        why = busy ? busyLine
                   : "cannot lock the data directory " + dir.string() + " (" +
                         std::generic_category().message(err) + ")";
        return nullptr;
    }
    // ... and so is the lock file, which the builds before the directory lock look for.
    const fs::path file = dir / "kestrune.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Without the right to write or create, a lock file that already exists can still be locked
    // through a read-only descriptor. If that fails as well, the directory's lock stands alone and
    // -1 marks the absent file.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return std::unique_ptr<DataDirLock>(new DataDirLock(dirFd, -1));
        }
    }
    if (fd < 0) {
        ::close(dirFd);
        why = "cannot lock the data directory " + dir.string() + " (" + file.filename().string() + ": " +
              std::generic_category().message(errno) + ")";
        return nullptr;
    }
    if (!lockOpen(fd, busy, err)) {
        ::close(fd);
        ::close(dirFd);
        why = busy ? busyLine
                   : "cannot lock the data directory " + dir.string() + " (" +
                         std::generic_category().message(err) + ")";
        return nullptr;
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(dirFd, fd));
}

// Closing the descriptors lets the locks go; the lock file itself stays on disk for the next run.
DataDirLock::~DataDirLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (dirFd_ >= 0) {
        ::close(dirFd_);
    }
}

// A given path wins even when `scratchUnlessGiven` is set. False means the run has no directory of
// its own, even if `path_` was already filled in before the lock was refused.
bool RunDir::open(const std::optional<std::string>& given, std::string& why, bool scratchUnlessGiven) {
    if (given || !scratchUnlessGiven) {
        auto dir = dataDirFor(given, why);
        if (!dir) {
            return false;
        }
        path_ = *dir;
    } else {
        scratch_ = ScratchDir::make(why);
        if (!scratch_) {
            return false;
        }
        path_ = scratch_->path();
    }
    lock_ = DataDirLock::claim(path_, why);
    return lock_ != nullptr;
}

// Judges by file status alone, without opening anything. Links are followed, so a link to a
// regular file passes, while a directory, pipe or device is turned down.
bool readableFile(const std::string& path, std::string& why) {
    std::error_code ec;
    const auto st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        why = ec ? ec.message() : "no such file";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        why = fs::is_directory(st) ? "a directory, not a file" : "not a regular file";
        return false;
    }
    return true;
}

} // namespace app
