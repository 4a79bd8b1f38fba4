// File-system pieces of the engine: case-insensitive lookup of a table's
// files, whole-file reads, the durable replace-by-rename write, and the
// advisory lock that marks a table as open in this process.
#pragma once

#include <string>
#include <vector>

namespace paradox::files {

// The entry of `dir` whose name equals `name` without regard to ASCII case;
// "" when there is none.
std::string findInDir(const std::string& dir, const std::string& name);

std::string join(const std::string& dir, const std::string& name);

enum class Result { Ok, NotFound, ReadOnly, Failed };

struct IoResult {
    Result result = Result::Ok;
    int error = 0; // errno
};

IoResult readWhole(const std::string& path, std::string& out);

// Suffix of our temporary files; stale ones are removed on open.
constexpr const char* kTempSuffix = ".orvtmp";

// Writes `bytes` to `path` as a temporary file in the same folder, fsyncs
// it, renames it over `path` and fsyncs the folder. When `lockFd` is given,
// the new file is opened and locked before the rename so the lock never
// lapses, and its descriptor is returned through it.
IoResult writeDurably(const std::string& path, const std::string& bytes, int* lockFd = nullptr);

// Removes temporary files of ours for the given names (stale after a crash).
void removeStaleTemps(const std::string& dir, const std::vector<std::string>& names);

// Takes the exclusive advisory lock of an existing file. Returns the
// descriptor, -1 with `busy` set when another holder has it, or -1 with
// errno-style `error` otherwise.
int lockFile(const std::string& path, bool& busy, int& error);
void unlockFile(int fd);

bool writable(const std::string& path);

std::string systemMessage(int error);

} // namespace paradox::files
