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
};

struct Archive {
    std::vector<Entry> entries; // in the archive's own order
    // The entry of that name, compared without regard to case; null if none.
    const Entry* find(std::string_view name) const;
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
// Reads the archive file at `path` (read into memory first).
ReadResult readArchiveFile(const std::string& path, const ReadOptions& options = {});

// True when `name` is a bare file name an archive may carry.
bool isBareName(std::string_view name);

} // namespace orv::archive
