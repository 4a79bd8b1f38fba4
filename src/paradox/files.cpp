/*
 * Wraps the Linux file calls the table code stands on, turning errno into an IoResult or, for
 * output files, a Portuguese Status. writeOutput looks at what stands at the path and sends
 * regular files to replaceRegular, which flushes the whole content before it gets its final name,
 * and devices, FIFOs and sockets to writeDirect. Locks are flock locks tied to an open descriptor,
 * so whoever receives one from lockFile or writeNew keeps the lock until unlockFile closes it.
 */
#include "paradox/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orv::paradox::files {
namespace {

// ENOTDIR counts as not found because a path through something that is no folder leads to no file.
// NotRegular never comes from here; openRegular and linkNew set it themselves.
Result classify(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return Result::NotFound;
    if (error == EACCES || error == EPERM || error == EROFS)
        return Result::ReadOnly;
    if (error == EEXIST)
        return Result::Exists;
    return Result::Failed;
}

IoResult failure(int error) { return {classify(error), error}; }

// While alive, SIGPIPE (a reader gone) and SIGXFSZ (the size limit) are
// held back in this thread, so that the write fails with EPIPE or EFBIG
// instead of the process dying; on the way out the ones raised meanwhile
// are taken, so they never reach the process later.
class SignalShield {
public:
    SignalShield()
    {
        sigemptyset(&set_);
        sigaddset(&set_, SIGPIPE);
        sigaddset(&set_, SIGXFSZ);
        sigset_t pending;
        sigemptyset(&pending);
        ::sigpending(&pending);
        // A signal already pending was raised by something else, so the destructor must leave it
        // pending.
        pipeBefore_ = sigismember(&pending, SIGPIPE) == 1;
        sizeBefore_ = sigismember(&pending, SIGXFSZ) == 1;
        ::pthread_sigmask(SIG_BLOCK, &set_, &old_);
    }
    ~SignalShield()
    {
        sigset_t take;
        sigemptyset(&take);
        if (!pipeBefore_)
            sigaddset(&take, SIGPIPE);
        if (!sizeBefore_)
            sigaddset(&take, SIGXFSZ);
        const timespec now{0, 0};
        // With a zero timeout this only polls. It has to run before the mask is restored, or the
        // pending signal would be delivered then. It also overwrites errno, so an error must be
        // carried past it as a value.
        while (::sigtimedwait(&take, nullptr, &now) > 0) {
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalShield(const SignalShield&) = delete;
    SignalShield& operator=(const SignalShield&) = delete;

private:
    sigset_t set_{}, old_{};
    bool pipeBefore_ = false, sizeBefore_ = false;
};

// 0, or the errno of the write that failed.
int writeAllOrError(int fd, const std::string& bytes, bool socket)
{
    SignalShield shield;
    size_t done = 0;
    // A write may take only part: of 10 bytes, a return of 4 leads to a second call for the 6 from
    // offset 4. Empty input returns 0 without any call.
    while (done < bytes.size()) {
        const ssize_t n = socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                                 : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A descriptor left non-blocking by whoever opened it.
                pollfd wait{fd, POLLOUT, 0};
                // The wait has no time limit. If poll fails for a reason other than an
                // interruption, errno now holds poll's error and that is returned.
                if (::poll(&wait, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// false with errno set, as the system calls it stands beside.
bool writeAll(int fd, const std::string& bytes, bool socket = false)
{
    // errno is read after the shield is gone, which calls into the system.
    const int error = writeAllOrError(fd, bytes, socket);
    if (error != 0)
        errno = error;
    return error == 0;
}

std::string folderOf(const std::string& path)
{
    // "a.db" gives ".", "/a.db" gives "/" and "/x/a.db" gives "/x".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An unnamed file in `dir` (O_TMPFILE): nothing is left by a crash. -1 with
// `unsupported` when the kernel or the file system has none.
int openUnnamed(const std::string& dir, bool& unsupported, int& error)
{
    unsupported = false;
    const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0)
        return fd;
    error = errno;
    // A kernel that does not know O_TMPFILE sees an attempt to open a folder for writing, hence
    // EISDIR. These codes ask for the named way; others, such as EACCES, are real failures.
    unsupported = error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
    return -1;
}

std::string uniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    char buf[64];
    std::snprintf(buf, sizeof buf, ".%x-%llx-%x.orvtmp", static_cast<unsigned>(::getpid()),
                  static_cast<unsigned long long>(std::time(nullptr)), counter++);
    return buf;
}

// Opens for reading without blocking (a FIFO would wait for a writer) and
// checks that a regular file is there.
int openRegular(const std::string& path, IoResult& why, struct stat& st)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = failure(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        why = failure(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        why = {Result::NotRegular, S_ISDIR(st.st_mode) ? EISDIR : 0};
        ::close(fd);
        return -1;
    }
    why = {};
    return fd;
}

} // namespace

bool linkUnnamed(int fd, const std::string& path, int& error)
{
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    error = errno;
    if (error != ENOENT && error != EPERM)
        return false;
    // Without the capability AT_EMPTY_PATH needs, through /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // AT_SYMLINK_FOLLOW makes the link go to the open file behind the /proc entry instead of to
    // that entry itself.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    error = errno;
    return false;
}

// Signal 0 sends nothing and only asks whether the process exists; EPERM means it does. Id 0,
// which writerOf gives for a name without a usable id, must come out false so that the file is not
// taken for abandoned.
bool processGone(pid_t pid) { return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

IoResult listDir(const std::string& dir, std::vector<std::string>& names)
{
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return failure(errno);
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
        errno = 0;
    }
    const int e = errno;
    ::closedir(d);
    if (e != 0)
        return failure(e);
    return {};
}

IoResult findInDir(const std::string& dir, const std::string& name, std::string& found)
{
    found.clear();
    std::vector<std::string> names;
    if (auto r = listDir(dir, names); !r)
        return r;
    found = findInListing(names, name);
    return {};
}

std::string findInListing(const std::vector<std::string>& names, const std::string& name)
{
    std::string found;
    for (const auto& n : names) {
        if (n.size() != name.size() || ::strcasecmp(n.c_str(), name.c_str()) != 0)
            continue;
        // Without an exact match the last spelling wins: for "A.DB" among "a.db" and "A.db" the
        // result is "A.db".
        found = n;
        // An exact match wins over other spellings.
        if (n == name)
            break;
    }
    return found;
}

std::string oddKind(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode)) {
        // stat overwrites `st` with the link's target, so a link to a folder is reported as a
        // folder below.
        if (::stat(path.c_str(), &st) != 0)
            return "um atalho sem destino";
    }
    if (S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return "uma pasta";
    if (S_ISFIFO(st.st_mode))
        return "uma fila (FIFO)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "um dispositivo";
    if (S_ISSOCK(st.st_mode))
        return "um soquete";
    return "um arquivo especial";
}

IoResult readOpenFile(int fd, uint64_t offset, uint64_t limit, std::string& out, uint64_t& size)
{
    out.clear();
    size = 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failure(errno);
    size = static_cast<uint64_t>(st.st_size);
    // The comparison comes first because the subtraction is unsigned. A 100-byte file read from 90
    // with limit 64 gives 10 bytes, and from 100 on it gives none. `size` still reports the whole
    // file.
    const uint64_t want = offset >= size ? 0 : std::min(size - offset, limit);
    try {
        out.resize(static_cast<size_t>(want));
    } catch (...) {
        return {Result::Failed, ENOMEM};
    }
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::pread(fd, out.data() + done, want - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failure(errno);
        }
        if (n == 0)
            break; // shrank meanwhile: what is there is what we have
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    return {};
}

IoResult readFile(const std::string& path, uint64_t offset, uint64_t limit, std::string& out, uint64_t& size)
{
    out.clear();
    size = 0;
    IoResult why;
    struct stat st {};
    const int fd = openRegular(path, why, st);
    if (fd < 0)
        return why;
    const IoResult r = readOpenFile(fd, offset, limit, out, size);
    ::close(fd);
    return r;
}

IoResult writeNew(const std::string& path, const std::string& bytes, int* lockFd, const std::string& like)
{
    // O_EXCL makes sure that the file is this call's own, which is what allows `fail` to unlink
    // it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(errno);
    // A post keeps the permissions the user gave the table's files.
    struct stat st {};
    // The mask keeps the permission bits and drops the file type: 0100640 becomes 0640. fchmod
    // ignores the umask, unlike the mode given to open.
    if (!like.empty() && ::stat(like.c_str(), &st) == 0)
        (void)::fchmod(fd, st.st_mode & 07777);
    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(path.c_str());
        return failure(e);
    };
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(errno);
    if (lockFd && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    if (lockFd)
        *lockFd = fd;
    else
        ::close(fd);
    return {};
}

IoResult renameFile(const std::string& from, const std::string& to, bool noReplace)
{
    if (!noReplace)
        return ::rename(from.c_str(), to.c_str()) == 0 ? IoResult{} : failure(errno);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return failure(errno);
    // A file system without the flag: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return failure(errno);
    ::unlink(from.c_str());
    return {};
}

IoResult linkNew(const std::string& path, const std::string& bytes)
{
    bool unsupported = false;
    int e = 0;
    const int fd = openUnnamed(folderOf(path), unsupported, e);
    // NotRegular stands for "use a named file instead", and commitFiles reads it so; no file's
    // type has been examined.
    if (fd < 0)
        return unsupported ? IoResult{Result::NotRegular, e} : failure(e);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        e = errno;
        ::close(fd);
        return failure(e);
    }
    if (!linkUnnamed(fd, path, e)) {
        // Cannot be named here: the caller's named way will meet any real
        // trouble again and report it.
        ::close(fd);
        return {Result::NotRegular, e};
    }
    // Some file systems report a delayed write error only on close, when the name already exists,
    // so the name is taken back.
    if (::close(fd) != 0) {
        e = errno;
        ::unlink(path.c_str());
        return failure(e);
    }
    return {};
}

namespace {

Status outputFailed(const std::string& path, int error, const std::string& why = {})
{
    // A given `why` replaces the system's wording and also keeps the code at IoError: a FIFO
    // without a reader is not a matter of permission. The space errors are tested first and get
    // their advice in either case.
    const std::string text =
        "Não foi possível gravar " + path + " (" + (why.empty() ? systemMessage(error) : why) + ").";
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return Status::error(Status::Code::IoError, text + " Libere espaço e tente novamente.");
    if (why.empty() && (error == EACCES || error == EPERM || error == EROFS))
        return Status::error(Status::Code::ReadOnly, text);
    return Status::error(Status::Code::IoError, text);
}

// A regular file, or nothing, at `target`: a temporary beside it, flushed,
// renamed over it. `old` (when a file is there) gives the permissions.
Status replaceRegular(const std::string& shown, const std::string& target, const struct stat* old,
                      const std::string& bytes, bool unnamedFirst = true)
{
    // `shown` is the path as the user gave it, for messages only; `target` differs from it when a
    // link was followed. The temporary lives in the target's own folder because rename cannot
    // cross file systems.
    const std::string dir = folderOf(target);
    const std::string hidden = dir + "/." + baseOf(target);
    // Starts as true so that a call with unnamedFirst false goes past the check below to the named
    // temporary instead of failing with error 0.
    bool unsupported = true;
    int e = 0;
    int fd = unnamedFirst ? openUnnamed(dir, unsupported, e) : -1;
    const bool unnamed = fd >= 0;
    std::string temp;
    if (!unnamed) {
        if (!unsupported)
            return outputFailed(shown, e);
        temp = hidden + uniqueSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return outputFailed(shown, errno);
    }
    // Works at each stage below: `fd` becomes -1 once closed, so nothing is closed twice, and
    // `temp` is empty while no temporary has a name.
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        if (!temp.empty())
            ::unlink(temp.c_str());
        return outputFailed(shown, error);
    };
    if (old)
        (void)::fchmod(fd, old->st_mode & 07777);
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(errno);
    // A file that appeared at the target since the caller looked makes the direct link fail; the
    // code then goes on to the hidden name and the rename, which replaces it.
    if (unnamed) {
        // Straight into place when nothing is there; else under a hidden
        // name for the rename, which alone can replace.
        if (!old && linkUnnamed(fd, target, e)) {
            const int closed = ::close(fd);
            fd = -1;
            if (closed != 0) {
                e = errno;
                ::unlink(target.c_str());
                return outputFailed(shown, e);
            }
            syncDir(dir);
            return Status::ok();
        }
        temp = hidden + uniqueSuffix();
        if (!linkUnnamed(fd, temp, e)) {
            // Unnamed files that cannot be given a name here (no /proc, no
            // capability): the named temporary instead.
            ::close(fd);
            // The second round has unnamedFirst false and cannot come back here, so there is one
            // repeat at most.
            return replaceRegular(shown, target, old, bytes, false);
        }
    }
    // Closed before the rename, so that an error reported only now still leaves the old file in
    // place.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);
    syncDir(dir);
    return Status::ok();
}

// A device, a FIFO or a socket: written in place. Opening never waits: a
// FIFO without a reader is an error at once.
Status writeDirect(const std::string& path, const struct stat& st, const std::string& bytes)
{
    const bool socket = S_ISSOCK(st.st_mode);
    int fd = -1;
    struct stat out {};
    const bool standardOutput = ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
    if (standardOutput) {
        // Already open (a pipe, a terminal, a socket /proc cannot reopen):
        // written through a copy of the descriptor, its flags untouched.
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return outputFailed(path, errno);
    } else if (socket) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path needs room for the closing zero: with Linux's 108 bytes the longest path is
        // 107.
        if (path.size() >= sizeof address.sun_path)
            return outputFailed(path, ENAMETOOLONG);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return outputFailed(path, errno);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            const int e = errno;
            ::close(fd);
            return outputFailed(path, e, e == ECONNREFUSED ? "nenhum programa está escutando o soquete" : "");
        }
    } else {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            const int e = errno;
            return outputFailed(path, e,
                                e == ENXIO && S_ISFIFO(st.st_mode) ? "nenhum programa está lendo a fila (FIFO)" : "");
        }
        // Looks again at what was opened, because the name may have been given to another file
        // since `st` was taken. A regular file must go through replaceRegular, never be
        // overwritten in place.
        struct stat now {};
        if (::fstat(fd, &now) != 0 || S_ISREG(now.st_mode) || S_ISDIR(now.st_mode)) {
            ::close(fd);
            return outputFailed(path, 0, "o arquivo foi trocado durante a gravação; tente novamente");
        }
    }
    // Opened: from here on a full pipe waits for its reader as usual.
    if (!standardOutput) {
        // The copy of standard output is left out: status flags belong to the open file that all
        // its copies share, so other processes would feel the change. There writeAll waits with
        // poll if needed.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    // Of the kinds that come here only a block device is flushed; fsync on a pipe or socket fails
    // with EINVAL and would turn a good write into an error.
    if (!writeAll(fd, bytes, socket) || (S_ISBLK(st.st_mode) && ::fsync(fd) != 0)) {
        const int e = errno;
        ::close(fd);
        return outputFailed(path, e);
    }
    // Linux has released the descriptor even when close reports EINTR, so that is no failure and
    // must not be retried.
    if (::close(fd) != 0 && errno != EINTR)
        return outputFailed(path, errno);
    return Status::ok();
}

} // namespace

Status writeOutput(const std::string& path, const std::string& bytes)
{
    if (path.empty())
        return outputFailed(path, 0, "nenhum arquivo foi indicado");
    struct stat st {};
    // lstat shows a link itself, which needs its own branch below. Only ENOENT leads to a new
    // file; ENOTDIR, for one, means the folder part of the path is wrong.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return replaceRegular(path, path, nullptr, bytes);
        return outputFailed(path, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        // From here `st` describes the link's target, so the permissions handed on are the
        // target's. A link without a target is refused, not filled.
        if (::stat(path.c_str(), &st) != 0) {
            const int e = errno;
            return outputFailed(path, e, e == ENOENT ? "é um atalho sem destino" : "");
        }
        if (S_ISDIR(st.st_mode))
            return outputFailed(path, EISDIR, "é um atalho para uma pasta, não um arquivo");
        if (S_ISREG(st.st_mode)) {
            // The link stays; what it points at is replaced.
            char* real = ::realpath(path.c_str(), nullptr);
            if (!real)
                return outputFailed(path, errno);
            const std::string target = real;
            std::free(real);
            return replaceRegular(path, target, &st, bytes);
        }
        return writeDirect(path, st, bytes);
    }
    if (S_ISDIR(st.st_mode))
        return outputFailed(path, EISDIR);
    if (S_ISREG(st.st_mode))
        return replaceRegular(path, path, &st, bytes);
    return writeDirect(path, st, bytes);
}

bool isStandardOutput(const std::string& path)
{
    struct stat out {
    }, named{};
    // stat follows links, so /dev/stdout is compared by what it leads to. Inode numbers repeat
    // between file systems, hence the device as well.
    if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    return out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

void syncDir(const std::string& dir)
{
    // A new or renamed entry is sure to survive a power cut only once its folder is flushed. This
    // is best effort and reports no error.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

int lockFile(const std::string& path, bool& busy, IoResult& why)
{
    busy = false;
    why = {};
    // The holder replaces the file by rename on every post; a lock won on a
    // file that was replaced meanwhile is on a dead inode, so check and retry.
    for (int attempt = 0; attempt < 20; ++attempt) {
        struct stat a {};
        const int fd = openRegular(path, why, a);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            // Only a lock held elsewhere counts as busy; other flock errors are told by `why`
            // alone.
            busy = e == EWOULDBLOCK || e == EAGAIN;
            why = failure(e);
            return -1;
        }
        struct stat b {};
        // If a post renamed a new file in after the open, the path may show inode 9 while the lock
        // is on inode 7; the descriptor is then closed and the new file tried.
        if (::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            return fd;
        ::close(fd);
    }
    // After 20 rounds the file counts as in use. `why` still reads as success here, so callers
    // must look at `busy`.
    busy = true;
    return -1;
}

void unlockFile(int fd)
{
    // Closing the last descriptor of an open file drops its flock lock. A negative value is
    // accepted as nothing to release.
    if (fd >= 0)
        ::close(fd);
}

// Also false for a missing path. The answer can be outdated by the time of a write, so the write's
// own error still counts.
bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string systemMessage(int error)
{
    // The user reads Portuguese; the C library speaks English here.
    switch (error) {
    // 0 arrives when a failure had no errno, as when openRegular finds a FIFO.
    case 0:
        return "causa desconhecida";
    case EACCES:
        return "permissão negada";
    case EPERM:
        return "operação não permitida";
    case EROFS:
        return "o disco é somente leitura";
    case ENOSPC:
        return "não há espaço livre no disco";
    case EDQUOT:
        return "a cota de disco foi excedida";
    case EFBIG:
        return "o arquivo excede o tamanho permitido";
    case ENOENT:
        return "arquivo ou pasta inexistente";
    case ENOTDIR:
        return "parte do caminho não é uma pasta";
    case EISDIR:
        return "é uma pasta, não um arquivo";
    case EEXIST:
        return "já existe";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case ENAMETOOLONG:
        return "nome longo demais";
    case ENOMEM:
        return "memória insuficiente";
    case ELOOP:
        return "atalhos em laço";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case EBUSY:
        return "recurso ocupado";
    case ENXIO:
        return "dispositivo inexistente";
    case EPIPE:
        return "o programa que lia a saída a fechou";
    case ECONNREFUSED:
        return "nenhum programa está escutando o soquete";
    default:
        return std::strerror(error);
    }
}

} // namespace orv::paradox::files
