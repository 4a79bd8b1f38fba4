// A FieldReader over values held in memory, for tests and benchmarks of
// rule logic. Names are case-insensitive. A value set for a table
// ("T_0511", "PAR_AMB") is what textIn() of that table sees; textIn() falls
// back to the plain value, and text() reads only plain values. Unset reads blank.
#pragma once

#include "check/rule.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace orv::check {

class MemoryReader : public FieldReader {
public:
    MemoryReader& set(std::string_view field, std::string_view value);
    MemoryReader& setIn(std::string_view table, std::string_view field, std::string_view value);
    void clear() { values_.clear(); }

    std::string text(std::string_view field) const override;
    std::string textIn(std::string_view table, std::string_view field) const override;

    // How many reads were made (every primitive call reads anew).
    std::size_t reads() const { return reads_; }
    void resetReads() const { reads_ = 0; }

private:
    std::map<std::string, std::string> values_; // "FIELD" or "TABLE.FIELD", upper case
    mutable std::size_t reads_ = 0;
};

} // namespace orv::check
