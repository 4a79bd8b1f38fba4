// The specialty codes that block 03's "Ver Tipos" offers, one fixed list per
// form type. Each line is a three-digit code, " - " and a name; the codes
// of a list are consecutive and lie in the range that the field check of
// V036A..V036J accepts for that form type.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::entry {

// "H": codes 100..141, "D": 200..223, any other value: 300..316.
const std::vector<std::string>& specialtyCodes(std::string_view formType);

} // namespace orv::entry
