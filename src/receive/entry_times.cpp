/*
 * Walks a ZIP held in memory from its end record through its central directory and keeps the
 * highest valid entry time as a plain count of seconds, which the second function turns back into
 * text. Both directions count years from 1 March, so that a leap day falls last, and share the day
 * offset 719468. No entry data is inflated.
 */
#include "receive/entry_times.h"

#include <algorithm>
#include <cstdio>

namespace orv::receive {

namespace {

std::uint32_t get16(std::string_view b, std::size_t at)
{
    return static_cast<unsigned char>(b[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t get32(std::string_view b, std::size_t at) { return get16(b, at) | get16(b, at + 2) << 16; }

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, unsigned m, unsigned d)
{
    // January and February count as months 10 and 11 of the previous year: 1970-01-01 becomes year
    // 1969, doy 306, doe 135080, and the result is 0.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::int64_t latestEntryTime(std::string_view zip)
{
    constexpr std::size_t endSize = 22;
    if (zip.size() < endSize)
        return 0;
    // The end record: the last signature within the largest comment's reach.
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = zip.size() > endSize + 65535 ? zip.size() - endSize - 65535 : 0;
    // Starts at size - 22, the last place a whole end record fits, and goes backwards down to and
    // including `lowest`.
    for (std::size_t at = zip.size() - endSize + 1; at-- > lowest;)
        if (get32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end == std::string_view::npos)
        return 0;
    const std::uint32_t count = get16(zip, end + 10);
    std::size_t at = get32(zip, end + 16);
    std::int64_t latest = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The first test keeps the subtraction from wrapping; a bad record ends the walk but keeps
        // the latest time found so far.
        if (at > zip.size() || zip.size() - at < 46 || get32(zip, at) != 0x02014b50)
            break;
        const std::uint32_t time = get16(zip, at + 12), date = get16(zip, at + 14);
        const unsigned day = date & 31, month = (date >> 5) & 15;
        const int year = 1980 + static_cast<int>(date >> 9);
        const unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
        // Seconds are stored halved, so a stored 30 or 31 gives 60 or 62 and the entry is passed
        // over. Years start at 1980, so a valid time is never 0.
        if (day >= 1 && month >= 1 && month <= 12 && hour < 24 && minute < 60 && second < 60)
            latest = std::max(latest, daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
        at += 46 + get16(zip, at + 28) + get16(zip, at + 30) + get16(zip, at + 32);
    }
    return latest;
}

std::string entryTimeText(std::int64_t seconds)
{
    if (seconds <= 0)
        return {};
    const std::int64_t days = seconds / 86400, rest = seconds % 86400;
    // Civil date from days since 1970-01-01.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula above: doy 306 gives mp 10, hence month 1, day 1.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return buf;
}

} // namespace orv::receive
