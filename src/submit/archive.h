// The submission archive: the 23 table files of the data folder packed into
// one ZIP in the root of the chosen medium, named by form type. Writing
// goes to a temporary name in the target folder, is flushed to the medium,
// renamed into place and then read back from the medium and compared entry
// by entry with the data folder's files; only an archive that passed that
// comparison is reported as written. Any failure leaves nothing behind.
// No windows and no Qt: the wizard and `orv grava` share it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::submit {

// "HOSP.ZIP" for "H", "DIAG.ZIP" for "D", "SIMP.ZIP" for any other value.
std::string archiveName(std::string_view formType);

// The module title of the receipt's header line: "Módulo Ambulatorial /
// Hospitalar", "Módulo Diagnose / Terapia" or "Módulo Simplificado".
std::string moduleTitle(std::string_view formType);

// The files the archive holds, in the order they are added.
const std::vector<std::string>& archiveFiles();

// What the target folder holds before anything is written.
enum class TargetState {
    Empty,
    NotEmpty,  // any entry at all: files, hidden ones, folders
    Unreadable // missing, not a folder, or its listing failed
};

struct TargetCheck {
    TargetState state = TargetState::Unreadable;
    std::string detail; // why it is unreadable, or the first entry found
};

TargetCheck inspectTarget(const std::string& folder);

struct WriteOptions {
    // The share of the work done so far, from 0 to 1 (packing, then the
    // bytes reaching the medium).
    std::function<void(double)> progress;
    // Called once the temporary file is flushed, before it is renamed into
    // place; tests use it to stand for a medium that fails at that moment.
    std::function<void(const std::string& temporaryPath)> afterFlush;
};

struct WriteResult {
    bool ok = false;
    std::string path;  // the archive written (when ok)
    std::string error; // what went wrong, in Portuguese (when not ok)
};

// Packs the archive files of `dataFolder` into `targetFolder`/`name` and
// verifies it as described above. Does not look at whether the target is
// empty (inspectTarget does); refuses to replace an existing archive.
WriteResult writeArchive(const std::string& dataFolder, const std::string& targetFolder, const std::string& name,
                         const WriteOptions& options = {});

// Compares archive bytes with the data folder's files: exactly the archive
// files, in order, under bare names, each byte-identical and with a sound
// CRC. "" when they match; otherwise what differs.
std::string compareWithFolder(const std::string& archiveBytes, const std::string& dataFolder);

} // namespace orv::submit
