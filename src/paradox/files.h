// File-system pieces of the engine: case-insensitive lookup of a table's
// files, bounded reads that never block on a FIFO or a device, the durable
// writes (temporary file, fsync, rename; or a link that never replaces an
// existing file), the write of an output the user names (which may be a
// device or a FIFO), and the advisory lock that marks a table as open.
#pragma once

#include "paradox/status.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::paradox::files {

enum class Result { Ok, NotFound, ReadOnly, NotRegular, Exists, Failed };

struct IoResult {
    Result result = Result::Ok;
    int error = 0; // errno
    explicit operator bool() const { return result == Result::Ok; }
};

// The entry of `dir` whose name equals `name` without regard to ASCII case
// ("" when there is none). A folder that cannot be listed is an error, never
// "no such file": the callers decide on it whether a table may be created.
IoResult findInDir(const std::string& dir, const std::string& name, std::string& found);
// The same lookup among `names`, a folder's entries already listed.
std::string findInListing(const std::vector<std::string>& names, const std::string& name);

// Every entry name of `dir`.
IoResult listDir(const std::string& dir, std::vector<std::string>& names);

std::string join(const std::string& dir, const std::string& name);

// What is at `path`, without following a final symbolic link when it dangles:
// "uma pasta", "uma fila (FIFO)", "um dispositivo", "um soquete", "um atalho
// sem destino".
// "" for a regular file or when nothing is there.
std::string oddKind(const std::string& path);

// Reads at most `limit` bytes from `offset` of the regular file `path` into
// `out`; `size` receives the file's length. Opens without blocking and
// refuses anything that is not a regular file (NotRegular).
IoResult readFile(const std::string& path, uint64_t offset, uint64_t limit, std::string& out, uint64_t& size);
// The same from `fd`, a regular file already open (and perhaps locked).
IoResult readOpenFile(int fd, uint64_t offset, uint64_t limit, std::string& out, uint64_t& size);

// Writes `bytes` to `path` (which must not exist), fsyncs it. When `lockFd`
// is given the file stays open, locked, and its descriptor is returned. The
// file gets the permissions of `like` when that file exists.
IoResult writeNew(const std::string& path, const std::string& bytes, int* lockFd = nullptr,
                  const std::string& like = {});

// Writes `bytes` as the whole of the output `path` the user named, checking
// every byte and the final flush:
// - a regular file, or nothing, is replaced atomically: an unnamed (or, where
//   the file system has none, hidden) temporary beside it, fsync, rename,
//   the folder flushed; a failure leaves the old file, or nothing, there. A
//   symbolic link to a regular file keeps the link and replaces its target;
// - a character or block device, a FIFO or a socket (also behind a link) is
//   opened and written directly; a FIFO without a reader fails at once
//   rather than wait for one;
// - a folder, a link to one and a dangling link are refused.
// Never killed by SIGPIPE or SIGXFSZ: they come back as errors. The message
// of a failure is in Portuguese and names `path`.
Status writeOutput(const std::string& path, const std::string& bytes);

// Whether `path` names what the standard output is (/dev/stdout, or the
// file or pipe it was sent to): a command writing there keeps its own words
// off the standard output, which carries the document.
bool isStandardOutput(const std::string& path);

// Writes `bytes` to a new file `path` that appears whole or not at all
// (O_TMPFILE, fsync, then linked at `path`, never replacing what is there).
// NotRegular when the file system has no unnamed files, or they cannot be
// named here: the caller then writes under a name of its own.
IoResult linkNew(const std::string& path, const std::string& bytes);

// Gives the unnamed (O_TMPFILE) file `fd` the name `path`, never replacing
// what is there; false with `error` (EEXIST when the name is taken).
bool linkUnnamed(int fd, const std::string& path, int& error);

// The process `pid` has ended (and is not this one): what it left half
// written will never be finished.
bool processGone(pid_t pid);

// Renames `from` to `to`; with `noReplace`, fails with Exists rather than
// replace a file that is there (even one created a moment ago by another).
IoResult renameFile(const std::string& from, const std::string& to, bool noReplace);

// fsync of a folder, so that renames and removals in it are on the disk.
void syncDir(const std::string& dir);

// Takes the exclusive advisory lock of an existing regular file. Returns the
// descriptor; -1 with `busy` set when another holder has it, or -1 with the
// IoResult saying why otherwise.
int lockFile(const std::string& path, bool& busy, IoResult& why);
void unlockFile(int fd);

bool writable(const std::string& path);

std::string systemMessage(int error);

} // namespace orv::paradox::files
