/*
 * Converts dates between text, packed numbers and day counts, and derives ISO weeks from them.
 * parseDate and dateFromNumber accept a date only if valid() does, while dayNumber and dateOfDay
 * do plain arithmetic without checking. isoWeek and systemToday are built on that arithmetic.
 */
#include "state/calendar.hpp"

#include "engine/world.hpp"

#include <charconv>
#include <chrono>
#include <cstdio>

namespace {

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// An empty view gives 0 and nothing guards against overflow; parseDate passes slices of two or
// four characters, so neither case arises there.
std::optional<int> digits(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + (c - '0');
    }
    return v;
}

// The month is tested before daysIn runs, since daysIn indexes its table with m - 1.
bool valid(int y, int m, int d) {
    return y >= 1970 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m);
}

// Monday 0 .. Sunday 6; 1970-01-01 was a Thursday.
int weekday(std::int64_t days) {
    // The remainder of a negative day is negative, so 7 is added first: day -1 gives (-1 + 7 + 3)
    // % 7 = 2, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}

} // namespace

std::optional<CalendarDate> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto y = digits(text.substr(0, 4));
    const auto m = digits(text.substr(5, 2));
    const auto d = digits(text.substr(8, 2));
    if (!y || !m || !d || !valid(*y, *m, *d)) {
        return std::nullopt;
    }
    return CalendarDate{*y, *m, *d};
}

std::string formatDate(const CalendarDate& d) {
    char buf[16];
    // The remainders bound each field's width, so the text fits the buffer.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return buf;
}

std::int32_t dateNumber(const CalendarDate& d) {
    return d.year * 10000 + d.month * 100 + d.day;
}

std::optional<CalendarDate> dateFromNumber(std::int32_t n) {
    const int y = n / 10000;
    const int m = (n / 100) % 100;
    const int d = n % 100;
    if (n <= 0 || !valid(y, m, d)) {
        return std::nullopt;
    }
    return CalendarDate{y, m, d};
}

// Days from the civil date and back, after the well-known era arithmetic (400-year cycles).
std::int64_t dayNumber(const CalendarDate& d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before. 1970-01-01 gives y 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080, and
    // so day 0.
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const std::int64_t era = y / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (d.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate dateOfDay(std::int64_t days) {
    const std::int64_t z = days + 719468;
    // Division truncates towards zero, so a negative z is shifted first to round down and keep doe
    // within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

IsoWeek isoWeek(const CalendarDate& d) {
    const std::int64_t days = dayNumber(d);
    // The week belongs to the year of its Thursday.
    const std::int64_t thursday = days - weekday(days) + 3;
    // 2027-01-01 is a Friday; its Thursday is 2026-12-31, 364 days after 1 January, so the result
    // is week 53 of 2026.
    const CalendarDate t = dateOfDay(thursday);
    const std::int64_t firstOfYear = dayNumber({t.year, 1, 1});
    return {t.year, static_cast<int>((thursday - firstOfYear) / 7 + 1)};
}

CalendarDate Calendar::systemToday() {
    const auto now = std::chrono::system_clock::now();
    const auto days =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() / 86400;
    const CalendarDate d = dateOfDay(days);
    // A clock outside the years 1970 to 9999 yields the default date.
    return valid(d.year, d.month, d.day) ? d : CalendarDate{};
}

Calendar& calendarOf(eng::World& world) {
    return world.service<Calendar>();
}
