/*
 * Puts a set of new file contents into one folder so that a kill leaves either the old set or one
 * that can be completed. commitFiles first lets recoverCommits settle leftovers, then goes through
 * temporaries, record, renames and removal, flushing the folder after the record and again after
 * the renames. createFiles has no record: it places files one by one without replacing and takes
 * them back when one fails. Recovery works from file names alone, so the code that builds names
 * and the code that takes them apart must change together.
 */
#include "paradox/commit.h"

#include "paradox/messages.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <strings.h>
#include <unistd.h>

namespace orv::paradox::detail {
namespace {

StepHook stepHook = nullptr;

void step(const char* what)
{
    if (stepHook)
        stepHook(what);
}

constexpr const char* kTempSuffix = ".orvtmp";
constexpr const char* kRecordPrefix = "orv-";
constexpr const char* kRecordSuffix = ".orvcommit";
constexpr const char* kPartSuffix = ".orvcommit.part";
constexpr const char* kRecordHead = "ORV COMMIT 1";

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string newToken()
{
    // The process id comes first because writerOf reads it back from the file name. The counter
    // tells apart two tokens made within one clock tick. Only hex digits and dashes appear, which
    // lets targetOfTemp cut at the last dot.
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%x-%llx-%x", static_cast<unsigned>(::getpid()),
                  static_cast<unsigned long long>(now), counter++);
    return buf;
}

struct Entry {
    std::string temp, target;
};

std::string recordText(const std::vector<Entry>& entries)
{
    // One entry gives three lines: the head, then "A.DB.1f-2c-0.orvtmp", a tab and "A.DB", then
    // "END 1". The closing count lets parseRecord tell a whole record from one cut short.
    std::string text = std::string(kRecordHead) + "\n";
    for (const auto& e : entries)
        text += e.temp + "\t" + e.target + "\n";
    text += "END " + std::to_string(entries.size()) + "\n";
    return text;
}

// The entries of a record; false when it is not a whole record of ours.
bool parseRecord(const std::string& text, std::vector<Entry>& entries)
{
    entries.clear();
    size_t at = 0;
    bool head = false;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            return false;
        const std::string line = text.substr(at, nl - at);
        at = nl + 1;
        if (!head) {
            if (line != kRecordHead)
                return false;
            head = true;
            continue;
        }
        // The count must match and nothing may follow: after two entries, "END 1" is refused, and
        // so is any text behind "END 2".
        if (line.rfind("END ", 0) == 0)
            return line == "END " + std::to_string(entries.size()) && at == text.size();
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find('/') != std::string::npos)
            return false;
        // Entries stay in the vector even when a later line makes the parse fail; recoverCommits
        // uses them to tell whose broken record it is.
        entries.push_back(Entry{line.substr(0, tab), line.substr(tab + 1)});
    }
    return false;
}

bool named(const std::vector<std::string>& names, const std::string& file)
{
    for (const auto& n : names)
        if (n.size() == file.size() && ::strcasecmp(n.c_str(), file.c_str()) == 0)
            return true;
    return false;
}

// The target of a temporary name "<target>.<token>.orvtmp"; "" otherwise.
std::string targetOfTemp(const std::string& temp)
{
    if (!endsWith(temp, kTempSuffix))
        return {};
    const std::string rest = temp.substr(0, temp.size() - std::char_traits<char>::length(kTempSuffix));
    // For "A.DB.1f-2c-0.orvtmp" the suffix is already off, leaving "A.DB.1f-2c-0"; the last dot
    // then ends the target, "A.DB".
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos)
        return {};
    return rest.substr(0, dot);
}

// Temporaries of the older single-file writes: "<target>.orvtmp".
std::string targetOfOldTemp(const std::string& temp)
{
    if (!endsWith(temp, kTempSuffix))
        return {};
    return temp.substr(0, temp.size() - std::char_traits<char>::length(kTempSuffix));
}

// The process that wrote a record, from the token in its name; 0 when the
// name carries none.
pid_t writerOf(const std::string& name)
{
    const std::string rest = name.substr(std::char_traits<char>::length(kRecordPrefix));
    const size_t dash = rest.find('-');
    // A 32-bit id prints as at most 8 hex digits. In "orv-1a2b-5f-0.orvcommit.part" the dash is
    // found at 4, and "1a2b" gives process 6699.
    if (dash == 0 || dash == std::string::npos || dash > 8)
        return 0;
    const std::string token = rest.substr(0, dash);
    char* end = nullptr;
    const unsigned long pid = std::strtoul(token.c_str(), &end, 16);
    if (!end || *end != '\0' || pid == 0 || pid > 0x7fffffffUL)
        return 0;
    return static_cast<pid_t>(pid);
}

// A part whose writer has ended: it never became a record and never will.
bool deadPart(const std::string& name) { return files::processGone(writerOf(name)); }

Status writeFailed(const std::string& file, const files::IoResult& r)
{
    // Lack of space is tested before the general classes so that the user gets the advice for it.
    // The closing words say that nothing changed, so call this only before the commit point or
    // after everything placed has been undone.
    if (r.error == ENOSPC || r.error == EDQUOT || r.error == EFBIG)
        return msg::noSpace(file, r.error);
    if (r.result == files::Result::ReadOnly)
        return msg::readOnly(file);
    return Status::error(Status::Code::IoError,
                         msg::ioError(file, "gravar", r.error).message() + " Nada foi alterado.");
}

Status readRecord(const std::string& path, std::string& text)
{
    uint64_t size = 0;
    const auto r = files::readFile(path, 0, 1 << 20, text, size);
    if (!r)
        return msg::ioError(path, "ler", r.error);
    return Status::ok();
}

} // namespace

void setStepHook(StepHook hook) { stepHook = hook; }

Status commitFiles(const std::string& dir, const std::vector<NewFile>& files, std::vector<int>& lockFds)
{
    lockFds.clear();
    // A commit of ours whose renames failed earlier is finished first, so
    // that it can never be rolled forward over this newer one.
    std::vector<std::string> targets;
    for (const auto& f : files)
        targets.push_back(f.name);
    bool changed = false;
    if (Status s = recoverCommits(dir, targets, changed); !s)
        return s;
    const std::string token = newToken();
    std::vector<Entry> entries;
    std::vector<int> fds;
    // Undoes the work before the commit point: closing the descriptors drops their locks, and the
    // temporaries written so far are removed. It must not run once the record is in place, because
    // the record promises those temporaries to recovery.
    auto discard = [&] {
        for (int fd : fds)
            files::unlockFile(fd);
        for (const auto& e : entries)
            ::unlink(files::join(dir, e.temp).c_str());
    };
    for (const auto& f : files) {
        Entry e{f.name + "." + token + kTempSuffix, f.name};
        int fd = -1;
        // The lock is taken on the temporary, and flock belongs to the open file, not to its name.
        // After the rename the new file is therefore locked from the moment it appears under the
        // target name.
        const auto r =
            files::writeNew(files::join(dir, e.temp), f.bytes, f.lock ? &fd : nullptr, files::join(dir, f.name));
        if (!r) {
            discard();
            return writeFailed(f.name, r);
        }
        entries.push_back(e);
        if (f.lock)
            fds.push_back(fd);
        step("temporário gravado");
    }
    const std::string record = kRecordPrefix + token + kRecordSuffix;
    const std::string part = kRecordPrefix + token + kPartSuffix;
    // Unnamed until whole, so that a kill leaves no part behind; where the
    // file system cannot, a ".part" renamed into place, which the next open
    // removes once its writer is gone.
    const auto linked = files::linkNew(files::join(dir, record), recordText(entries));
    if (linked) {
        // In place already: the next step is the commit point.
    } else if (linked.result != files::Result::NotRegular) {
        discard();
        return writeFailed(files.empty() ? record : files.front().name, linked);
    } else {
        if (const auto r = files::writeNew(files::join(dir, part), recordText(entries)); !r) {
            ::unlink(files::join(dir, part).c_str());
            discard();
            return writeFailed(files.empty() ? part : files.front().name, r);
        }
        step("registro gravado");
        if (const auto r = files::renameFile(files::join(dir, part), files::join(dir, record), false); !r) {
            ::unlink(files::join(dir, part).c_str());
            discard();
            return writeFailed(files.empty() ? part : files.front().name, r);
        }
    }
    // The record's name must be on disk before the first rename. Otherwise a power cut could keep
    // some renames and lose the record that would finish the others.
    files::syncDir(dir);
    step("registro no lugar");
    // Committed: from here on the next open finishes what this one cannot.
    files::IoResult failed;
    std::string failedName;
    for (const auto& e : entries) {
        // `failed` tests true while it still holds success, so only the first failure is stored.
        // The loop goes on regardless, since the commit stands and the record covers whatever
        // could not be renamed.
        if (const auto r = files::renameFile(files::join(dir, e.temp), files::join(dir, e.target), false);
            !r && failed) {
            failed = r;
            failedName = e.target;
        }
        step("renomeado");
    }
    // The renames must be on disk before the record is unlinked; a record gone first could leave a
    // mix of old and new files.
    files::syncDir(dir);
    if (!failed) {
        // The record stays: the next post or open finishes the renames.
        for (int fd : fds)
            files::unlockFile(fd);
        return Status::error(Status::Code::Unfinished, msg::ioError(failedName, "gravar", failed.error).message() +
                                                           " A gravação será concluída na próxima abertura da tabela.");
    }
    ::unlink(files::join(dir, record).c_str());
    // This removal is not flushed. If the record comes back after a power cut, its temporaries are
    // already gone and recoverCommits counts each missing one as done.
    step("registro removido");
    lockFds = std::move(fds);
    return Status::ok();
}

Status createFiles(const std::string& dir, const std::vector<NewFile>& files)
{
    const std::string token = newToken();
    std::vector<std::string> temps, placed;
    // Removes only targets this call placed, so a file that made a rename fail with Exists stays.
    // Temporaries already renamed are simply not found.
    auto undo = [&] {
        for (const auto& t : temps)
            ::unlink(files::join(dir, t).c_str());
        for (const auto& p : placed)
            ::unlink(files::join(dir, p).c_str());
        files::syncDir(dir);
    };
    for (const auto& f : files) {
        const std::string temp = f.name + "." + token + kTempSuffix;
        if (const auto r = files::writeNew(files::join(dir, temp), f.bytes); !r) {
            undo();
            return writeFailed(f.name, r);
        }
        temps.push_back(temp);
    }
    // The data file first: were the rest lost to a crash, the next open
    // rebuilds from it what is derived from the data.
    std::vector<size_t> order;
    // `lock` only marks the data file here; nothing is locked. With the flag on the second of
    // three files the order becomes 1, 0, 2.
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].lock)
            order.push_back(i);
    for (size_t i = 0; i < files.size(); ++i)
        if (!files[i].lock)
            order.push_back(i);
    for (size_t i : order) {
        const auto r = files::renameFile(files::join(dir, temps[i]), files::join(dir, files[i].name), true);
        if (!r) {
            undo();
            if (r.result == files::Result::Exists)
                return msg::alreadyExists(files[i].name);
            return writeFailed(files[i].name, r);
        }
        placed.push_back(files[i].name);
    }
    files::syncDir(dir);
    return Status::ok();
}

Status recoverCommits(const std::string& dir, const std::vector<std::string>& names, bool& changed)
{
    changed = false;
    std::vector<std::string> listing;
    if (const auto r = files::listDir(dir, listing); !r)
        return msg::unlistable(dir, r.error);
    return recoverCommits(dir, names, listing, changed);
}

Status recoverCommits(const std::string& dir, const std::vector<std::string>& names,
                      const std::vector<std::string>& listing, bool& changed)
{
    changed = false;
    std::set<std::string> keep; // temporaries a remaining record still names
    std::vector<std::string> removed;
    for (const auto& name : listing) {
        const bool whole = endsWith(name, kRecordSuffix) && name.rfind(kRecordPrefix, 0) == 0;
        const bool part = endsWith(name, kPartSuffix) && name.rfind(kRecordPrefix, 0) == 0;
        if (!whole && !part)
            continue;
        if (part && deadPart(name)) {
            // Whatever table it was for: its writer is gone. A part cut
            // short names nothing, so no table's open would claim it.
            removed.push_back(name);
            continue;
        }
        std::string text;
        std::vector<Entry> entries;
        if (auto s = readRecord(files::join(dir, name), text); !s)
            return s;
        const bool parsed = parseRecord(text, entries);
        bool ours = false;
        for (const auto& e : entries)
            ours = ours || named(names, e.target);
        // A record that names none of our files belongs to some other commit: it stays, and its
        // temporaries go into `keep` so that the sweep at the end spares them.
        if (!ours) {
            if (whole)
                for (const auto& e : entries)
                    keep.insert(e.temp);
            continue;
        }
        if (whole && parsed) {
            // Its writer is gone (we hold the lock it held): roll forward.
            for (const auto& e : entries) {
                // Replaying does no harm: an entry renamed before the crash now gives NotFound and
                // is passed over, so with the first of two already moved only the second is
                // renamed. Any other failure returns with the record still there, and a later call
                // can try again.
                const auto r = files::renameFile(files::join(dir, e.temp), files::join(dir, e.target), false);
                if (r)
                    changed = true;
                else if (r.result != files::Result::NotFound)
                    return msg::ioError(e.target, "recuperar", r.error);
            }
            files::syncDir(dir);
        }
        // Broken records and parts that name our files come here without any rename; their
        // temporaries fall to the sweep below.
        removed.push_back(name);
    }
    for (const auto& name : removed)
        ::unlink(files::join(dir, name).c_str());
    // Runs after the roll-forward, so temporaries that a whole record of ours needed are already
    // in place. The listing is older than those renames; unlinking a name that has moved just
    // fails.
    for (const auto& name : listing) {
        const bool temp = named(names, targetOfTemp(name)) || named(names, targetOfOldTemp(name));
        if (temp && !keep.count(name))
            ::unlink(files::join(dir, name).c_str());
    }
    return Status::ok();
}

} // namespace orv::paradox::detail
