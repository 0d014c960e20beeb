#include "engine/log.hpp"
#include "engine/store_sql.hpp"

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

} // namespace

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log) {
    return open(file, log, Options{});
}

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log, const Options& options) {
    std::unique_ptr<Store> store(new Store());
    Store& s = *store;
    s.log_ = log;
    s.path_ = file;
    s.options_ = options;
    s.background_ = options.background;

    std::string why;
    Verdict v = s.openFile(file, true, why);
    v = s.readIfNotWritable(file, v);
    if (v == Verdict::Damaged || v == Verdict::Foreign) {
        s.startAfresh(file, v == Verdict::Damaged, why);
    } else {
        s.settle(file, v, why);
    }
    return store;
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
    if (regular && !mayWrite && v != Verdict::Ours && v != Verdict::Damaged && v != Verdict::Foreign) {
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

// A damaged or foreign file is set aside and a fresh one takes its name.
void Store::startAfresh(const fs::path& file, bool damaged, const std::string& why) {
    const std::string name = file.filename().string();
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
    if (damaged) {
        const std::size_t carried = carryOver(aside);
        const std::string kept =
            carried == 0 ? " and started with fresh progress"
                         : " and carried over the " + std::to_string(carried) + " values it could still read";
        say(name + " could not be read (" + why + "); kept it as " + aside.filename().string() + kept);
        notice_ = "The progress file was damaged: it is kept as " + aside.filename().string() +
                  (carried == 0 ? "" : ", and what could be read was carried over");
    } else {
        say(name + " belongs to another program (" + why + "); left it as it was in " +
            aside.filename().string() + " and started fresh progress");
        notice_ = "The progress file belonged to another program: it is kept as " + aside.filename().string();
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
