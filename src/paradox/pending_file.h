// A file being written for a target path, that appears there whole or not at
// all. Where the file system allows it the file has no name until commit()
// (O_TMPFILE), so a process killed at any moment leaves nothing behind. Where
// it does not, the file lives under a hidden name in the target's folder that
// carries the writer's process id: installSignalCleanup() removes such names
// on SIGINT, SIGTERM and SIGHUP, and removeLeftovers() removes those of dead
// processes at a later run.
//
// A pending file that is never committed is scratch space: abandon() (or the
// destructor) leaves nothing.
#pragma once

#include "paradox/status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::paradox::files {

class PendingFile {
public:
    enum class Kind { Unnamed, Named };

    PendingFile() = default;
    ~PendingFile();
    PendingFile(PendingFile&& other) noexcept;
    PendingFile& operator=(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Opens a new pending file for `target` (read and write) in the target's
    // folder. `allowUnnamed` false forces the hidden name, as on a file
    // system without O_TMPFILE.
    static Status create(const std::string& target, PendingFile& out, bool allowUnnamed = true);

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    Kind kind() const { return kind_; }
    const std::string& target() const { return target_; }
    // The hidden name of a Named file, for a library that must open it by
    // name; empty for an unnamed one.
    const std::string& name() const { return name_; }

    // Appends every byte, or says why not.
    Status write(std::string_view bytes);
    // Flushes to the disk and puts the file at its target, replacing what
    // was there in one step; the file is then closed.
    Status commit();
    // Closes the file; nothing of it stays.
    void abandon();

private:
    Status failure(const std::string& what, int error) const;
    int fd_ = -1;
    Kind kind_ = Kind::Unnamed;
    std::string target_;
    std::string name_;                        // the hidden name of a Named file
    int slot_ = -1;                           // its place in the signal cleanup list
    std::uint64_t written_ = 0, started_ = 0; // bytes written; those handed to the disk so far
};

// Removes the hidden pending files in `folder` left by processes that are gone.
void removeLeftovers(const std::string& folder);

// From now on SIGINT, SIGTERM and SIGHUP remove this process's hidden pending
// files before ending it as the signal would. Idempotent.
void installSignalCleanup();

} // namespace orv::paradox::files
