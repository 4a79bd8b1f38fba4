#include "paradox/files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace paradox::files {
namespace {

Result classify(int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return Result::NotFound;
    if (error == EACCES || error == EPERM || error == EROFS)
        return Result::ReadOnly;
    return Result::Failed;
}

bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string dirOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string findInDir(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            // An exact match wins over other spellings.
            if (found == name)
                break;
        }
    }
    ::closedir(d);
    return found;
}

IoResult readWhole(const std::string& path, std::string& out)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {classify(errno), errno};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        return {Result::Failed, e};
    }
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return {Result::Failed, e};
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

IoResult writeDurably(const std::string& path, const std::string& bytes, int* lockFd)
{
    const std::string temp = path + kTempSuffix;
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return {classify(errno) == Result::NotFound ? Result::Failed : classify(errno), errno};
    auto fail = [&](int e) {
        ::close(fd);
        ::unlink(temp.c_str());
        return IoResult{classify(e) == Result::NotFound ? Result::Failed : classify(e), e};
    };
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(errno);
    if (lockFd && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);
    const int dfd = ::open(dirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (lockFd)
        *lockFd = fd;
    else
        ::close(fd);
    return {};
}

void removeStaleTemps(const std::string& dir, const std::vector<std::string>& names)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    const size_t suffix = std::strlen(kTempSuffix);
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() <= suffix || n.compare(n.size() - suffix, suffix, kTempSuffix) != 0)
            continue;
        const std::string target = n.substr(0, n.size() - suffix);
        for (const auto& name : names)
            if (::strcasecmp(target.c_str(), name.c_str()) == 0)
                stale.push_back(n);
    }
    ::closedir(d);
    for (const auto& n : stale)
        ::unlink(join(dir, n).c_str());
}

int lockFile(const std::string& path, bool& busy, int& error)
{
    busy = false;
    error = 0;
    // The holder replaces the file by rename on every post; a lock won on a
    // file that was replaced meanwhile is on a dead inode, so check and retry.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = errno;
            ::close(fd);
            busy = error == EWOULDBLOCK || error == EAGAIN;
            return -1;
        }
        struct stat a {
        }, b{};
        if (::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
            return fd;
        ::close(fd);
    }
    busy = true;
    return -1;
}

void unlockFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

bool writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::string systemMessage(int error)
{
    // The user reads Portuguese; the C library speaks English here.
    switch (error) {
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
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais";
    case EBUSY:
        return "recurso ocupado";
    default:
        return std::strerror(error);
    }
}

} // namespace paradox::files
