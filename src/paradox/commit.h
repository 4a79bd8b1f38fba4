// The atomic replacement of several files of one folder (the files of one
// table, or of several tables posted together).
//
// A commit writes every new file under a temporary name of its own and
// flushes it, then writes and flushes a small commit record naming the
// temporaries and their targets, renames them into place and removes the
// record. The record's arrival is the moment of commit: a crash before it
// leaves the old files (the temporaries are removed at the next open), a
// crash after it is rolled forward at the next open of any table it names.
//
// Names on disk: "<target>.<token>.orvtmp" for a temporary and
// "orv-<token>.orvcommit" for a record (".part" while it is being written);
// the token is unique per commit, so that a late roll-forward never takes a
// newer commit's temporary.
#pragma once

#include "paradox/files.h"
#include "paradox/status.h"

#include <string>
#include <vector>

namespace orv::paradox::detail {

struct NewFile {
    std::string name;  // bare target name in the folder
    std::string bytes; // the whole new content
    bool lock = false; // keep the new file open and locked (a data file)
};

// Replaces the files of `dir` named in `files` all at once. For every file
// with `lock`, `lockFds` receives the locked descriptor of the new file, in
// order. On failure before the commit point nothing has changed and the
// message says so; ENOSPC and quota errors get the advice to free space.
Status commitFiles(const std::string& dir, const std::vector<NewFile>& files, std::vector<int>& lockFds);

// Creates the files of a new table: each written under a temporary name and
// flushed, then linked into place without ever replacing a file that is
// there (even one created meanwhile by another); the data file first, so
// that a crash leaves at most files that open() rebuilds from it. On failure
// the files this call placed are removed again.
Status createFiles(const std::string& dir, const std::vector<NewFile>& files);

// Finishes or discards what an interrupted commit left for the files
// `names` (matched without regard to case) of `dir`. The caller holds the
// lock of the table those files belong to. `changed` tells whether a
// roll-forward replaced any file (the data file's lock must then be taken
// again).
Status recoverCommits(const std::string& dir, const std::vector<std::string>& names, bool& changed);
// As above over `listing`, the folder's entries as listed while the lock was
// already held (so that no commit can have begun or ended since), which
// spares the open of a table a second listing.
Status recoverCommits(const std::string& dir, const std::vector<std::string>& names,
                      const std::vector<std::string>& listing, bool& changed);

// A seam for the crash tests: called at every step of a commit (each
// temporary written and flushed, the record written, the record in place,
// each rename, the record removed) so that a test can end the process
// exactly there. Null (the default) does nothing.
using StepHook = void (*)(const char* step);
void setStepHook(StepHook hook);

} // namespace orv::paradox::detail
