// Safe reading of a received ZIP archive, entirely in memory.
//
// An archive comes from outside (a diskette, a network share, a mail) and is
// read as untrusted input: only bare entry names are accepted (no folders,
// no "..", no absolute paths, no drive letters), no two entries may share a
// name (compared without regard to case, as the table files are), at most
// `Limits::maxEntries` entries, and every entry is inflated under a per-entry
// and a whole-archive ceiling counted on the bytes actually produced, never
// on the sizes the headers claim. Each inflated entry's CRC-32 is checked.
// Nothing is ever written to disk.
//
// The directory is read first (readDirectory); entries are then inflated
// one by one as a caller needs them (inflateEntry), so that an entry whose
// stored CRC already tells what it holds need never be inflated.
//
// Every refusal carries a reason in Portuguese, naming the entry when there
// is one, ready to be shown to a user as is. Core only: no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::archive {

struct Limits {
    std::size_t maxEntries = 64;
    std::uint64_t maxEntryBytes = 16u << 20; // once inflated
    std::uint64_t maxTotalBytes = 64u << 20; // all inflated entries together
};

struct Entry {
    std::string name;       // as stored: a bare name
    std::uint64_t size = 0; // inflated size as the header claims it
    std::uint32_t crc = 0;  // CRC-32 as the header claims it
    bool inflated = false;  // `bytes` holds the entry's content (CRC checked)
    std::string bytes;      // the inflated content when `inflated`
    // Where the entry lies in the archive (as the central directory says).
    std::uint16_t method = 0; // 0 stored, 8 deflated
    std::uint64_t compressedSize = 0;
    std::uint64_t localOffset = 0; // of its local header
};

struct Archive {
    Archive() = default;
    Archive(const Archive&) = default;
    Archive(Archive&&) = default;
    Archive& operator=(const Archive&) = default;
    Archive& operator=(Archive&&) = default;
    // Gives the inflated entries' buffers back to the thread for the next archive.
    ~Archive();

    std::vector<Entry> entries; // in the archive's own order
    Limits limits;
    std::uint64_t inflatedTotal = 0; // bytes inflated so far, against limits.maxTotalBytes
    // The entry of that name, compared without regard to case; null if none.
    const Entry* find(std::string_view name) const;
    Entry* find(std::string_view name);
};

struct ReadOptions {
    Limits limits;
    // Which entries to inflate (all when empty). Entries left out are still
    // listed and their names checked, but their bytes are neither read nor
    // CRC checked.
    std::function<bool(std::string_view name)> inflate;
};

struct ReadResult {
    bool ok = false;
    std::string reason; // why the archive was refused (empty when ok)
    Archive archive;
};

// Reads an archive held in memory; `bytes` must stay alive during the call only.
ReadResult readArchive(std::string_view bytes, const ReadOptions& options = {});
// Reads the archive file at `path` (read into memory first, without blocking
// on a FIFO or a device: anything but a regular file is refused).
ReadResult readArchiveFile(const std::string& path, const ReadOptions& options = {});

// Reads `size` bytes from the start of the open file into `bytes`; false
// when the file gives fewer (it shrank, or a read failed).
bool readWhole(int fd, std::string& bytes, std::uint64_t size);

// Reads and checks the directory only (names, limits, where each entry
// lies); nothing is inflated. `tail` is the end of an archive of
// `archiveSize` bytes, starting at `tailOffset`. When the directory starts
// before the tail, `needFrom` receives the offset to read from instead and
// the result is not ok with an empty reason.
ReadResult readDirectory(std::string_view tail, std::uint64_t tailOffset, std::uint64_t archiveSize,
                         const Limits& limits = {}, std::uint64_t* needFrom = nullptr);
// How many bytes of an archive's end readDirectory needs at first.
constexpr std::size_t kDirectoryProbe = 64 * 1024;

// Inflates one entry of `archive`, whose bytes are `bytes` (the whole
// archive), checking its size, the limits and its CRC. Returns "" or the
// reason the archive is refused.
std::string inflateEntry(std::string_view bytes, Archive& archive, Entry& entry);

// The CRC-32 of `bytes` as ZIP archives keep it.
std::uint32_t crc32(std::string_view bytes);
// The CRC-32 of what came before (whose CRC-32 is `before`) followed by `bytes`.
std::uint32_t crc32(std::uint32_t before, std::string_view bytes);
// The CRC-32 of a first part followed by a second, from the CRC-32 of each
// and the shift for the second's size (crc32Shift), worked out once.
std::uint32_t crc32Shift(std::uint64_t secondSize);
std::uint32_t crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t shift);

// True when `name` is a bare file name an archive may carry.
bool isBareName(std::string_view name);

} // namespace orv::archive
