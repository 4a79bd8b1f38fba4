// Internal: the compiled condition tree.
#pragma once

#include "check/engine.h"

#include <memory>
#include <string>
#include <vector>

namespace orv::check::detail {

struct Read {
    std::string table; // "" : the owner of the name
    std::string field;
    std::string get(const FieldReader& reader) const;
};

} // namespace orv::check::detail
