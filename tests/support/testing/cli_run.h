// Runs one `orv` command line in-process and keeps what it printed.
#pragma once

#include "cli/orv.h"

#include <sstream>
#include <string>
#include <vector>

namespace orv::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Over the core commands, or over the given table (the core commands with
// those a higher layer appends).
inline Outcome orvRun(const std::vector<std::string>& args, const std::vector<orv::cli::Command>* commands = nullptr)
{
    std::ostringstream out, err;
    Outcome o;
    o.status = commands ? orv::cli::run(args, out, err, *commands) : orv::cli::run(args, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

} // namespace orv::test
