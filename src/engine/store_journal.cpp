/*
 * Turns a run's unsaved changes into a small checksummed text and back, and moves that text to and
 * from disk. On the way out, renderJournal builds the text, writeWhole pushes it to a temporary
 * file and a rename puts it in place. On the way in, readSmall fetches the bytes and parseJournal
 * accepts them whole or not at all. Nothing is shared between calls; a failure comes back as an
 * empty result or false, with its reason in the caller's string.
 */
#include "engine/store_sql.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// The journal beside the progress file: the changes a run could not write because another program
// held the file's lock, kept for the next start. It is written whole under a new name and renamed
// over, carries a checksum, and names itself with an id that the transaction applying it stores
// in the file's header (user_version): a journal whose id the file already holds was applied, and
// is only removed, however the process that applied it ended.

namespace eng::store_sql {

namespace fs = std::filesystem;

namespace {

// parseJournal compares the first line with this exactly, so changing it makes journals already on
// disk unreadable.
constexpr std::string_view kJournalHeader = "kestrune-pending 1";
// Far more than every key the game has, each with a long name: a larger file is not ours.
constexpr std::size_t kJournalLimit = 1 << 20;

// Mixes in one byte at a time by XOR, then a multiply that wraps at 64 bits. Writer and reader
// must agree on both constants, or every existing journal fails its check.
std::uint64_t fnv(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Tab separates key from value and a newline ends the entry, so neither may appear raw in a key: a
// tab becomes %09. The percent sign is escaped too, as %25, so that decode can tell it from an
// escape.
std::string encode(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes encode: in "a%09b" the percent at index 1 yields a tab, and the index moves on past both
// digits to "b".
std::optional<std::string> decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned v = 0;
        // Two hex digits must follow: "%4" at the end of the text fails the length test, and "%4g"
        // fails because the parse stops after one digit.
        if (i + 2 >= text.size() ||
            std::from_chars(text.data() + i + 1, text.data() + i + 3, v, 16).ptr != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(v);
        i += 2;
    }
    return out;
}

// The whole text has to be the number: empty text, "12x" and a value too large for T all give
// nothing.
template <class T>
std::optional<T> number(std::string_view text, int base = 10) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// One write may take only part of the text, so the loop goes on from what was accepted. On failure
// errno is left for writeJournal to report.
bool writeWhole(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the journal's name
    // on incomplete contents.
    return ::fsync(fd) == 0;
}

std::optional<std::string> readSmall(const fs::path& file, std::string& why) {
    // A symbolic link is refused here, and not blocking keeps a named pipe from hanging the start
    // before the regular-file test below rejects it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::generic_category().message(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kJournalLimit) {
        ::close(fd);
        why = "not a small regular file";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A read that ends early is no error here; the shortened text goes on to parseJournal,
        // whose checksum judges it.
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

} // namespace

// Appended to the full name, extension included: "a.db" gives "a.db-pending" in the same folder.
fs::path journalFor(const fs::path& file) {
    return file.string() + "-pending";
}

// The layout is the header, an id line, one "key, tab, value" line per change, then "sum" with 16
// hex digits covering everything before it.
std::string renderJournal(const Journal& j) {
    std::string body(kJournalHeader);
    body += "\nid " + std::to_string(j.id) + "\n";
    for (const auto& [k, v] : j.values) {
        body += encode(k) + "\t" + std::to_string(v) + "\n";
    }
    char sum[32];
    std::snprintf(sum, sizeof sum, "sum %016llx\n", static_cast<unsigned long long>(fnv(body)));
    return body + sum;
}

std::optional<Journal> parseJournal(const std::string& text, std::string& why) {
    // The last match is taken because a key may itself contain "sum ". Empty text finds none and
    // stops before back() is called on it.
    const auto sumAt = text.rfind("sum ");
    if (sumAt == std::string::npos || text.back() != '\n' || (sumAt > 0 && text[sumAt - 1] != '\n')) {
        why = "cut short";
        return std::nullopt;
    }
    const std::string_view body(text.data(), sumAt);
    // The 5 is "sum " plus the final newline: with the sum at 40 in a text of 61 bytes, 16 digits
    // remain.
    const auto sum =
        number<std::uint64_t>(std::string_view(text).substr(sumAt + 4, text.size() - sumAt - 5), 16);
    if (!sum || *sum != fnv(body)) {
        why = "its checksum does not match";
        return std::nullopt;
    }
    Journal j;
    std::size_t pos = 0;
    int line = 0;
    while (pos < body.size()) {
        // Always finds a newline, since a body that isn't empty was checked above to end in one.
        const auto nl = body.find('\n', pos);
        const std::string_view l = body.substr(pos, nl - pos);
        pos = nl + 1;
        ++line;
        if (line == 1) {
            if (l != kJournalHeader) {
                why = "not a journal of this game";
                return std::nullopt;
            }
            continue;
        }
        if (line == 2) {
            // Zero is refused because a file that never took up a journal reports user_version 0.
            const auto id = l.rfind("id ", 0) == 0 ? number<std::int32_t>(l.substr(3)) : std::nullopt;
            if (!id || *id <= 0) {
                why = "no id";
                return std::nullopt;
            }
            j.id = *id;
            continue;
        }
        const auto tab = l.find('\t');
        const auto key = tab == std::string_view::npos ? std::nullopt : decode(l.substr(0, tab));
        const auto value = key ? number<std::int32_t>(l.substr(tab + 1)) : std::nullopt;
        if (!value) {
            why = "line " + std::to_string(line) + " is not a change";
            return std::nullopt;
        }
        j.values.emplace_back(*key, *value);
    }
    // Catches a body that ended before its id line.
    if (j.id <= 0) {
        why = "no id";
        return std::nullopt;
    }
    return j;
}

// A failure before the rename leaves any earlier journal untouched. The leftover temporary file is
// removed first because O_EXCL refuses an existing name.
bool writeJournal(const fs::path& file, const Journal& j, std::string& why) {
    const fs::path target = journalFor(file);
    const fs::path tmp = target.string() + ".new";
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::generic_category().message(errno);
        return false;
    }
    const bool ok = writeWhole(fd, renderJournal(j));
    // Taken before close, which may change errno.
    why = ok ? "" : std::generic_category().message(errno);
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
        if (ok) {
            why = std::generic_category().message(errno);
        }
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself is made to last: the folder is synced too.
    const int dir = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// No journal gives an empty result with an empty reason, while an unreadable one gives a reason;
// takeUpJournal relies on that difference. A dangling link counts as present, because its own
// status is asked for.
std::optional<Journal> readJournal(const fs::path& file, std::string& why) {
    why.clear();
    const fs::path path = journalFor(file);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) {
        return std::nullopt;
    }
    const auto text = readSmall(path, why);
    if (!text) {
        return std::nullopt;
    }
    return parseJournal(*text, why);
}

// An id equal to the previous journal's could match the file's user_version, and the new changes
// would be dropped as already applied, so that one is drawn again.
std::int32_t newJournalId(std::int32_t notThis) {
    std::random_device rd;
    std::uniform_int_distribution<std::int32_t> pick(1, INT32_MAX);
    std::int32_t id = pick(rd);
    while (id == notThis) {
        id = pick(rd);
    }
    return id;
}

} // namespace eng::store_sql
