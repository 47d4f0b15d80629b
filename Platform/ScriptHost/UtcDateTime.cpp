/*
 * Converts DateTime's tick count to and from the system clock, file times, the binary form and
 * calendar parts. The clock and file time conversions shift ticks by a constant epoch offset. The
 * calendar side divides ticks into whole days and passes them to CivilFromDays, which undoes
 * detail::DaysFromCivil.
 */
#include "Platform/ScriptHost/UtcDateTime.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace Tumblecrest
{
namespace
{
struct CivilDate
{
    int64_t year;
    int64_t month;
    int64_t day;
};

// Counts years from 1 March, which puts the leap day last. Day 0 becomes 306 after the shift,
// giving year of era 0, shifted month 10 and day 1; January belongs to the next calendar year, so
// the result is 0001-01-01.
CivilDate CivilFromDays(int64_t days)
{
    days += 306;
    // An era is 400 years or 146097 days. Division truncates toward zero, so negative counts are
    // lowered first: day -1 falls in era -1, not 0.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise the era's last day, 146096, would
    // give year 400 instead of 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // From March on, every five months span 153 days: day 30 is still month 0, day 31 is month 1.
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
} // namespace

DateTime DateTime::UtcNow()
{
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(sinceUnixEpoch).count();
    return {kUnixEpochTicks + ticks, DateTimeKind::Utc};
}

DateTime DateTime::FromFileTimeUtc(int64_t fileTime)
{
    // Subtracting on the limit's side keeps the addition below from overflowing; the largest
    // accepted value lands exactly on kMaxTicks.
    if (fileTime < 0 || fileTime > kMaxTicks - kFileTimeEpochTicks)
        throw std::out_of_range("Not a valid Win32 FileTime.");
    return {fileTime + kFileTimeEpochTicks, DateTimeKind::Utc};
}

int64_t DateTime::ToFileTimeUtc() const
{
    if (ticks < kFileTimeEpochTicks)
        throw std::out_of_range("Not a valid Win32 FileTime.");
    return ticks - kFileTimeEpochTicks;
}

DateTime DateTime::FromBinary(int64_t binary)
{
    const uint64_t bits = static_cast<uint64_t>(binary);
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    // The mask leaves no negative values, so only the upper limit needs a test.
    if (ticks > kMaxTicks)
        throw std::out_of_range("The binary data must result in a DateTime with ticks between DateTime.MinValue.Ticks "
                                "and DateTime.MaxValue.Ticks.");
    const uint64_t kindBits = bits >> 62;
    const DateTimeKind kind =
        kindBits == 0 ? DateTimeKind::Unspecified : (kindBits == 1 ? DateTimeKind::Utc : DateTimeKind::Local);
    return {ticks, kind};
}

int64_t DateTime::ToBinary() const
{
    // Local is 2, which sets the sign bit, so local times have a negative binary form.
    return static_cast<int64_t>((static_cast<uint64_t>(kind) << 62) | (static_cast<uint64_t>(ticks) & kTicksMask));
}

int DateTime::GetYear() const
{
    return static_cast<int>(CivilFromDays(ticks / kTicksPerDay).year);
}

int DateTime::GetMonth() const
{
    return static_cast<int>(CivilFromDays(ticks / kTicksPerDay).month);
}

int DateTime::GetDay() const
{
    return static_cast<int>(CivilFromDays(ticks / kTicksPerDay).day);
}

std::string DateTime::ToText() const
{
    const CivilDate date = CivilFromDays(ticks / kTicksPerDay);
    const int64_t secondOfDay = (ticks % kTicksPerDay) / kTicksPerSecond;
    // Room for any values of the fields' types, which the compiler cannot bound.
    char text[128];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", static_cast<long long>(date.year),
                  static_cast<long long>(date.month), static_cast<long long>(date.day),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return text;
}
} // namespace Tumblecrest
