#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class World;
}

// A day of the proleptic Gregorian calendar.
struct CalendarDate {
    int year = 2027;
    int month = 1;
    int day = 1;

    bool operator==(const CalendarDate&) const = default;
};

// "YYYY-MM-DD" with a real month and day (leap years counted), years 1970 to 9999; nothing else.
std::optional<CalendarDate> parseDate(std::string_view text);
std::string formatDate(const CalendarDate& d);
// 20270102 for 2 January 2027: how a date is kept in the store's whole numbers.
std::int32_t dateNumber(const CalendarDate& d);
// The date a dateNumber keeps, if it is one.
std::optional<CalendarDate> dateFromNumber(std::int32_t n);
// Days since 1970-01-01.
std::int64_t dayNumber(const CalendarDate& d);
CalendarDate dateOfDay(std::int64_t days);

// The ISO week a day falls in: weeks start on Monday, and week 1 holds the year's first
// Thursday, so the days around New Year may belong to the week-year before or after.
struct IsoWeek {
    int year = 0;
    int week = 0;
    bool operator==(const IsoWeek&) const = default;
};
IsoWeek isoWeek(const CalendarDate& d);

// The date the game sees. It is an input like the keys: set from the command line, a script or
// a replay's header, else taken once from the machine's clock at start-up, and never read from
// the clock again during a run, so that a run and its replay see the same day.
class Calendar {
public:
    explicit Calendar(eng::World&) {}
    const CalendarDate& today() const { return today_; }
    void set(const CalendarDate& d) { today_ = d; }

    // The machine's day, in UTC.
    static CalendarDate systemToday();

private:
    CalendarDate today_ = systemToday();
};

Calendar& calendarOf(eng::World& world);
