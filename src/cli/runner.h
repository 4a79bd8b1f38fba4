// Runs `orv` command lines over a table of commands: the help, the version,
// each command's usage, and the rule that output which did not arrive is a
// failure. The table itself is the program's (src/orv/); this runner and the
// core commands know nothing of the commands that print.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace orv::cli {

using Handler = std::function<int(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)>;

// What a command returns when its arguments are wrong, after it has said
// why: the runner adds the command's usage line and the exit status is 2.
inline constexpr int usageError = -2;

// One command word of `orv`: its one-line summary for `orv --help`, its
// usage line (without the leading "uso: ") and its function, which gets
// what follows the command word.
struct Command {
    std::string name;
    std::string usage;
    std::string summary;
    Handler handler;
    std::string help = {}; // what `orv COMANDO --help` adds after the usage (the summary when empty)
};

// Runs one command line over the given table; returns the exit status.
// Output and error streams are parameters so that tests can run commands
// in-process.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const std::vector<Command>& commands);
// The same from main's arguments on the standard streams.
int run(int argc, char** argv, const std::vector<Command>& commands);

} // namespace orv::cli
