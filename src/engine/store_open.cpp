#include "engine/log.hpp"
#include "engine/store_sql.hpp"

#include <optional>
#include <system_error>
#include <unistd.h>

// Opening the progress file: what the store does with what it finds there, from a file that is
// ours to one that is locked, full, read-only, damaged or another program's.

namespace eng {

namespace fs = std::filesystem;
using namespace store_sql;

namespace {

template <class Values>
void keep(Values& values, const Rows& rows) {
    for (const auto& [k, val] : rows) {
        values[k] = val;
    }
}

// Far more than the progress, settings and records could ever take (they fit in kilobytes): a
// larger file is not our progress, and reading it would cost the start its time and memory.
constexpr std::uintmax_t kFileLimit = std::uintmax_t{64} << 20;

// The size of the file with its log, when it is a regular file past the limit.
std::optional<std::uintmax_t> oversized(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(file, ec);
    const fs::path wal = file.string() + "-wal";
    if (fs::is_regular_file(fs::symlink_status(wal, ec))) {
        size += fs::file_size(wal, ec);
    }
    return size > kFileLimit ? std::optional(size) : std::nullopt;
}

} // namespace

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log) {
    return open(file, log, Options{});
}

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log, const Options& options) {
    std::unique_ptr<Store> store(new Store());
    Store& s = *store;
    s.log_ = log;
    // The links on the way to the folder are the player's (a home that is a link, say) and are
    // followed; the file and its side files are opened without following any.
    std::error_code ec;
    const fs::path folder =
        file.has_parent_path() ? fs::weakly_canonical(file.parent_path(), ec) : fs::path();
    const fs::path real = file.has_parent_path() && !ec ? folder / file.filename() : file;
    s.path_ = real;
    s.options_ = options;
    s.background_ = options.background;

    if (const auto size = oversized(real)) {
        s.setAsideOversized(real, *size);
    }
    std::string why;
    Verdict v = s.openFile(real, true, why);
    v = s.readIfNotWritable(real, v);
    if (v == Verdict::Damaged || v == Verdict::Foreign || v == Verdict::Altered) {
        s.startAfresh(real, v, why);
    } else {
        s.settle(real, v, why);
    }
    return store;
}

void Store::setAsideOversized(const fs::path& file, std::uintmax_t size) {
    const fs::path aside = moveAside(file, ".too-large-");
    const std::string mb = std::to_string(size >> 20) + " MB";
    if (aside.empty()) {
        // Left where it is; opening it then is what it is.
        say(file.filename().string() + " is " + mb +
            ", far more than progress ever takes, and cannot be set aside");
        return;
    }
    setAside_ = aside;
    say(file.filename().string() + " is " + mb + ", far more than progress ever takes (at most " +
        std::to_string(kFileLimit >> 20) + " MB); kept it as " + aside.filename().string() +
        " and started with fresh progress");
    notice_ =
        "The progress file was far too large to be progress: it is kept as " + aside.filename().string();
}

void Store::say(const std::string& line) const {
    if (log_) {
        log_->error("store: " + line);
    }
}

void Store::keepInMemory(Health h, const std::string& line) {
    closeDb();
    health_ = h;
    notice_ = healthLine(h);
    say(line);
}

// A file we may not write is read as it is, whatever else stands in the way.
Store::Verdict Store::readIfNotWritable(const fs::path& file, Verdict v) {
    std::error_code ec;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const bool regular = fs::is_regular_file(fs::symlink_status(file, ec));
    const bool mayWrite = ::access(file.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
    if (regular && !mayWrite && v != Verdict::Ours && v != Verdict::Damaged && v != Verdict::Foreign &&
        v != Verdict::Altered) {
        if (v != Verdict::ReadOnly || values_.empty()) {
            closeDb();
            values_.clear();
            keep(values_, salvage(file));
        }
        v = Verdict::ReadOnly;
    }
    return v;
}

void Store::salvageFrom(const fs::path& file) {
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(file, ec))) {
        keep(values_, salvage(file));
    }
}

// A damaged, foreign or altered file is set aside and a fresh one takes its name.
void Store::startAfresh(const fs::path& file, Verdict v, const std::string& why) {
    const std::string name = file.filename().string();
    const bool damaged = v == Verdict::Damaged;
    closeDb();
    values_.clear();
    const fs::path aside = damaged ? moveAside(file) : copyAside(file);
    if (aside.empty()) {
        keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + why +
                                             ") nor set it aside; progress is kept in memory for "
                                             "this run only");
        return;
    }
    setAside_ = aside;
    std::string retryWhy;
    if (openFile(file, true, retryWhy) != Verdict::Ours) {
        keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + retryWhy +
                                             "); progress is kept in memory for this run only");
        return;
    }
    const std::string kept = aside.filename().string();
    if (v == Verdict::Foreign) {
        say(name + " belongs to another program (" + why + "); left it as it was in " + kept +
            " and started fresh progress");
        notice_ = "The progress file belonged to another program: it is kept as " + kept;
        startWriter();
        return;
    }
    const std::size_t carried = carryOver(aside);
    const std::string tail =
        carried == 0 ? " and started with fresh progress"
                     : " and carried over the " + std::to_string(carried) + " values it could still read";
    const std::string carriedNote = carried == 0 ? "" : ", and what could be read was carried over";
    if (damaged) {
        say(name + " could not be read (" + why + "); kept it as " + kept + tail);
        notice_ = "The progress file was damaged: it is kept as " + kept + carriedNote;
    } else {
        say(name + " is not as the game makes it (" + why + "); kept it as it was in " + kept + tail);
        notice_ = "The progress file was changed by another program: it is kept as " + kept + carriedNote;
    }
    startWriter();
}

// Whatever of the old file can still be read comes along; the number of rows it read.
std::size_t Store::carryOver(const fs::path& aside) {
    std::error_code ec;
    const auto rows =
        fs::is_regular_file(fs::symlink_status(aside, ec)) ? salvage(aside) : decltype(salvage(aside)){};
    if (!rows.empty()) {
        Batch b;
        b.values = rows;
        std::string ignored;
        if (persist(b, ignored) == Verdict::Ours) {
            keep(values_, rows);
        }
    }
    return rows.size();
}

void Store::settle(const fs::path& file, Verdict v, const std::string& why) {
    const std::string name = file.filename().string();
    switch (v) {
    case Verdict::Ours:
        startWriter();
        return;
    case Verdict::Busy:
    case Verdict::Full:
        waitForFile(file, v, why);
        return;
    case Verdict::ReadOnly:
        readOnly(file, why);
        return;
    case Verdict::Link:
        values_.clear();
        keepInMemory(Health::MemoryOnly, name + " is a symbolic link; it is left as it is and progress is "
                                                "kept in memory for this run only");
        return;
    default:
        values_.clear();
        keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + why +
                                             "); progress is kept in memory for this run only");
        return;
    }
}

// The file stays as it is; what it holds is shown, and the writer keeps trying to reach it.
void Store::waitForFile(const fs::path& file, Verdict v, const std::string& why) {
    const std::string name = file.filename().string();
    closeDb();
    values_.clear();
    salvageFrom(file);
    const Health h = v == Verdict::Busy ? Health::Waiting : Health::Full;
    health_ = h;
    notice_ = healthLine(h);
    say(v == Verdict::Busy ? name + " is locked by another program (" + why +
                                 "); progress is kept in memory and saved once it is free"
                           : "cannot write " + name + " (" + why +
                                 "); progress is kept in memory and saved once there is room");
    writable_ = true;
    startWriter();
}

// The saved progress is loaded; nothing is written. A read-only directory leaves SQLite no room
// for its shared-memory file, so the rows may not have come through the connection: read them
// straight from the file then.
void Store::readOnly(const fs::path& file, const std::string& why) {
    const std::string name = file.filename().string();
    closeDb();
    if (values_.empty()) {
        salvageFrom(file);
    }
    health_ = Health::ReadOnly;
    notice_ = healthLine(Health::ReadOnly);
    say(name + " is read-only (" + why + "); playing on with the saved progress, changes will not be kept");
}

} // namespace eng
