/*
 * Writes a file's new contents aside and puts them under the target name only once they are
 * complete. The order is create(), any number of write() calls, then commit(); abandon() or the
 * destructor discards what was not committed. The data lives in an unnamed file where the system
 * offers one, else in a hidden file beside the target. Hidden names are also kept in a
 * process-wide table that the signal handler empties from disk, and removeLeftovers() deletes
 * those of processes that have ended.
 */
#include "paradox/pending_file.h"

#include "paradox/files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::paradox::files {

namespace fs = std::filesystem;

namespace {

// Shared by hiddenName() and removeLeftovers(); both must agree on it and on the process number
// that follows.
constexpr const char* marker = ".orv-pendente-";

// Hidden names to remove on a signal: a fixed table, so that the handler
// needs neither a lock nor an allocation.
constexpr int slotCount = 256;
struct Slot {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 holds a name
    char path[4096] = {};
};
std::array<Slot, slotCount>& slots()
{
    static std::array<Slot, slotCount> table;
    return table;
}

int remember(const std::string& path)
{
    if (path.size() >= sizeof(Slot::path))
        return -1;
    for (int i = 0; i < slotCount; ++i) {
        Slot& s = slots()[static_cast<std::size_t>(i)];
        int expected = 0;
        // The exchange claims the slot for one thread only; state 2 is stored after the copy, so
        // the handler never reads a half-written path.
        if (s.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(s.path, path.c_str(), path.size() + 1);
            s.state.store(2);
            return i;
        }
    }
    return -1; // a full table only loses the cleanup on a signal
}

// Accepts -1, so callers need not check whether remember() found room.
void forget(int slot)
{
    if (slot >= 0)
        slots()[static_cast<std::size_t>(slot)].state.store(0);
}

// Uses only atomics and calls allowed in a signal handler. Restoring the default action and
// raising again makes the process end by the signal itself, as its parent expects.
extern "C" void cleanUpAndDie(int sig)
{
    for (Slot& s : slots())
        if (s.state.load() == 2)
            ::unlink(s.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

std::atomic<unsigned> counter{0};

// For "/d/a.db" in process 123 the first name is "/d/.a.db.orv-pendente-123-0". Staying in the
// target's folder keeps the later rename within one file system.
std::string hiddenName(const std::string& target)
{
    const fs::path t(target);
    return (t.parent_path() / ("." + t.filename().string() + marker + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1))))
        .string();
}

std::string folderOf(const std::string& target)
{
    const fs::path parent = fs::path(target).parent_path();
    // A bare file name has no parent, and an empty path cannot be opened.
    return parent.empty() ? std::string(".") : parent.string();
}

} // namespace

PendingFile::~PendingFile() { abandon(); }

PendingFile::PendingFile(PendingFile&& other) noexcept { *this = std::move(other); }

// Discards this object's own pending file first, then strips the source of descriptor, slot and
// name, so that its destructor neither closes nor deletes what moved here.
PendingFile& PendingFile::operator=(PendingFile&& other) noexcept
{
    if (this != &other) {
        abandon();
        fd_ = other.fd_;
        kind_ = other.kind_;
        target_ = std::move(other.target_);
        name_ = std::move(other.name_);
        slot_ = other.slot_;
        written_ = other.written_;
        started_ = other.started_;
        other.fd_ = -1;
        other.slot_ = -1;
        other.name_.clear();
    }
    return *this;
}

// Disk-full, quota, size and device errors are IoError; others, such as EACCES, count as ReadOnly.
Status PendingFile::failure(const std::string& what, int error) const
{
    return Status::error(error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO ? Status::Code::IoError
                                                                                              : Status::Code::ReadOnly,
                         what + " " + target_ + ": " + systemMessage(error));
}

Status PendingFile::create(const std::string& target, PendingFile& out, bool allowUnnamed)
{
    out.abandon();
    out.target_ = target;
#ifdef O_TMPFILE
    if (allowUnnamed) {
        const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        if (fd >= 0) {
            out.fd_ = fd;
            out.kind_ = Kind::Unnamed;
            return Status::ok();
        }
        // EISDIR / EOPNOTSUPP: the kernel or the file system has no unnamed
        // files; anything else will fail the named way too, with its reason.
    }
#endif
    out.kind_ = Kind::Named;
    out.name_ = hiddenName(target);
    // Registered before the file exists, so a signal just after the open still finds the name.
    out.slot_ = remember(out.name_);
    const int fd = ::open(out.name_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        // Saved at once, as the cleanup below could change errno. Clearing the name keeps
        // abandon() from deleting a file this object did not create.
        const int e = errno;
        forget(out.slot_);
        out.slot_ = -1;
        out.name_.clear();
        return out.failure("não foi possível criar", e);
    }
    out.fd_ = fd;
    return Status::ok();
}

Status PendingFile::write(std::string_view bytes)
{
    if (fd_ < 0)
        return Status::error(Status::Code::WrongState, "arquivo " + target_ + " não está aberto");
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write that accepts nothing is treated as a full disk, which also keeps the loop from
        // running forever.
        if (n <= 0)
            return failure("não foi possível gravar", n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        written_ += static_cast<std::uint64_t>(n);
    }
    // The disk starts on what is written while the rest is made, so that
    // the flush of commit() has little left to wait for.
    constexpr std::uint64_t step = 8u << 20;
    // With writes of 3 MiB, the third reaches 9 MiB, passes the 8 MiB step and submits all nine.
    // This only starts the transfer; commit() still needs its fsync.
    if (written_ - started_ >= step) {
#ifdef SYNC_FILE_RANGE_WRITE
        ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                          SYNC_FILE_RANGE_WRITE);
#endif
        started_ = written_;
    }
    return Status::ok();
}

Status PendingFile::commit()
{
    if (fd_ < 0)
        return Status::error(Status::Code::WrongState, "arquivo " + target_ + " não está aberto");
    // The contents must reach the disk before the name does, or a crash could leave the target
    // incomplete. On failure the file stays pending for abandon().
    if (::fsync(fd_) != 0)
        return failure("não foi possível gravar", errno);
    if (kind_ == Kind::Unnamed) {
        // An unnamed file is given a name only now: the target itself when
        // it is free, else a hidden one renamed over it.
        auto link = [&](const std::string& to) {
            int error = 0;
            return linkUnnamed(fd_, to, error) ? 0 : error;
        };
        int e = link(target_);
        // Linking cannot replace an existing file, but a rename can, so the data takes a hidden
        // name first.
        if (e == EEXIST) {
            name_ = hiddenName(target_);
            slot_ = remember(name_);
            e = link(name_);
            if (e != 0) {
                forget(slot_);
                slot_ = -1;
                name_.clear();
            }
        }
        if (e != 0)
            return failure("não foi possível gravar", e);
    }
    // Empty when the unnamed file was linked straight to the target; then there is nothing to
    // rename. The slot is released after the rename, so a signal in between leaves no hidden file.
    if (!name_.empty()) {
        if (std::rename(name_.c_str(), target_.c_str()) != 0)
            return failure("não foi possível gravar", errno);
        forget(slot_);
        slot_ = -1;
        name_.clear();
    }
    ::close(fd_);
    fd_ = -1;
    // Flushing the file does not by itself make its new folder entry durable.
    syncDir(folderOf(target_));
    return Status::ok();
}

// May be called repeatedly, and does nothing after a successful commit().
void PendingFile::abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!name_.empty()) {
        ::unlink(name_.c_str());
        name_.clear();
    }
    forget(slot_);
    slot_ = -1;
}

void removeLeftovers(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const std::string mark = marker;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const auto at = name.rfind(mark);
        if (name.empty() || name[0] != '.' || at == std::string::npos)
            continue;
        const std::string rest = name.substr(at + mark.size());
        const auto dash = rest.find('-');
        // From "123-0" the process number is 123. Names without digits before the dash, or with
        // other characters, are left alone.
        if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789-") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // A live process, this one or another, may still be writing it.
        if (!processGone(pid))
            continue;
        struct stat st;
        const std::string path = join(folder, name);
        // lstat does not follow links, so only regular files are removed.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

void installSignalCleanup()
{
    // The static initializer runs once, so repeated calls install nothing again.
    static const bool installed = [] {
        slots(); // made before any handler may run
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = cleanUpAndDie;
        sigemptyset(&sa.sa_mask);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction old;
            // A signal the caller's parent set to be ignored stays ignored.
            if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
                continue;
            ::sigaction(sig, &sa, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace orv::paradox::files
