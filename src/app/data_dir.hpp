#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace app {

// Where progress and analytics live: the given directory, else $XDG_DATA_HOME/kestrune (when it is
// an absolute path), else $HOME/.local/share/kestrune; made (each missing level mode 0700) when
// missing, and returned with the links on its way resolved. When none of them can be used,
// returns nothing and sets `why` to one line.
std::optional<std::filesystem::path> dataDirFor(const std::optional<std::string>& given, std::string& why);

// A private directory of a run that must not touch the player's progress: made by mkdtemp under
// the temporary directory, removed with everything in it when it goes.
class ScratchDir {
public:
    static std::unique_ptr<ScratchDir> make(std::string& why);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    explicit ScratchDir(std::filesystem::path p) : path_(std::move(p)) {}
    std::filesystem::path path_;
};

// One game per data directory: advisory locks on the directory and on a file in it, held while
// this lives and let go by the system however the process ends.
class DataDirLock {
public:
    // Nothing, with `why` set, when another game holds the directory.
    static std::unique_ptr<DataDirLock> claim(const std::filesystem::path& dir, std::string& why);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    DataDirLock(int dirFd, int fd) : dirFd_(dirFd), fd_(fd) {}
    int dirFd_ = -1;
    int fd_ = -1;
};

// The data directory of one run, claimed for it: the given one; else a scratch directory (a
// scenario, the bot, a replay), or the player's own (the game in a window).
class RunDir {
public:
    bool open(const std::optional<std::string>& given, std::string& why, bool scratchUnlessGiven = true);
    const std::filesystem::path& path() const { return path_; }

private:
    std::unique_ptr<ScratchDir> scratch_;
    std::unique_ptr<DataDirLock> lock_;
    std::filesystem::path path_;
};

// A path a runner may read: a regular file (links followed), not a directory or a device.
bool readableFile(const std::string& path, std::string& why);

} // namespace app
