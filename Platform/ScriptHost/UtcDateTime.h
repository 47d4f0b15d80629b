#pragma once
// Dates and times as the script host's base library keeps them: 100-nanosecond ticks since 0001-01-01 00:00
// with a kind (unspecified, UTC or local). This host has no time zone of its own for game progress: local
// times are treated as UTC, so no conversion ever shifts a value. Dates compare by their ticks alone (the
// kind is not looked at).
//
// Two outside forms:
// - Windows file times: 100-nanosecond intervals since 1601-01-01 00:00 UTC (the profile document's dates).
//   Conversion fails with std::out_of_range for a date before 1601 or a file time that is negative or beyond
//   9999-12-31 23:59:59.9999999.
// - The binary form: the ticks in the low 62 bits and the kind in the top 2 (0 unspecified, 1 UTC, 2 and 3
//   local). Ticks beyond the last date fail with std::out_of_range.

#include <compare>
#include <cstdint>
#include <string>

namespace Tumblecrest
{
namespace detail
{
// Days since 0001-01-01 of a proleptic Gregorian date (days-from-civil over 400-year eras).
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Days from 0000-03-01, shifted so that 0001-01-01 is day 0.
    return era * 146097 + dayOfEra - 306;
}
} // namespace detail

enum class DateTimeKind : uint8_t
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

struct DateTime
{
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    // 9999-12-31 23:59:59.9999999.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // 1601-01-01 00:00, where file times begin.
    static constexpr int64_t kFileTimeEpochTicks = 504'911'232'000'000'000;
    // 1970-01-01 00:00, where the system clock begins.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Midnight (or the given time) of a calendar day; the parts must name a real date.
    static constexpr DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                        DateTimeKind kind = DateTimeKind::Unspecified)
    {
        return {detail::DaysFromCivil(year, month, day) * kTicksPerDay +
                    ((int64_t{hour} * 60 + minute) * 60 + second) * kTicksPerSecond,
                kind};
    }
    // The current time of the system clock, kind UTC.
    static DateTime UtcNow();

    static DateTime FromFileTimeUtc(int64_t fileTime);
    int64_t ToFileTimeUtc() const;
    static DateTime FromBinary(int64_t binary);
    int64_t ToBinary() const;

    // "yyyy-MM-dd HH:mm:ss" (seconds truncated), for log lines.
    std::string ToText() const;

    // The calendar parts of the date.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};
} // namespace Tumblecrest
