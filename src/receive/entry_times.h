// When an archive was written, as its own entries tell: the newest date and
// time (DOS style, the writer's local clock) among the central directory's
// entries. Used to tell which of two archives of an establishment is the
// later one, whatever their names or the order they were received in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::receive {

// Seconds since 1970 of the newest entry's clock reading taken as UTC (so
// the value orders and prints without any time zone); 0 when the bytes hold
// no readable central directory or no dated entry.
std::int64_t latestEntryTime(std::string_view zip);

// "AAAA-MM-DD hh:mm:ss" of such a value; "" for 0.
std::string entryTimeText(std::int64_t seconds);

} // namespace orv::receive
