// Runs one `orv` command line in-process, over the program's own table, and
// keeps what it printed.
#pragma once

#include "orv/commands.h"

#include <sstream>
#include <string>
#include <vector>

namespace orv::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome orvRun(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    Outcome o;
    o.status = orv::tool::run(args, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

} // namespace orv::test
