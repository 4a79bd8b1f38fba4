#include "paradox/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::paradox::files {
namespace {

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
    for (const auto& n : names) {
        if (::strcasecmp(n.c_str(), name.c_str()) != 0)
            continue;
        found = n;
        // An exact match wins over other spellings.
        if (n == name)
            break;
    }
    return {};
}

std::string oddKind(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode)) {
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

IoResult readFile(const std::string& path, uint64_t offset, uint64_t limit, std::string& out, uint64_t& size)
{
    out.clear();
    size = 0;
    IoResult why;
    struct stat st {};
    const int fd = openRegular(path, why, st);
    if (fd < 0)
        return why;
    size = static_cast<uint64_t>(st.st_size);
    const uint64_t want = offset >= size ? 0 : std::min(size - offset, limit);
    try {
        out.resize(static_cast<size_t>(want));
    } catch (...) {
        ::close(fd);
        return {Result::Failed, ENOMEM};
    }
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::pread(fd, out.data() + done, want - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int e = errno;
            ::close(fd);
            return failure(e);
        }
        if (n == 0)
            break; // shrank meanwhile: what is there is what we have
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    ::close(fd);
    return {};
}

IoResult writeNew(const std::string& path, const std::string& bytes, int* lockFd, const std::string& like)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(errno);
    // A post keeps the permissions the user gave the table's files.
    struct stat st {};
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

void syncDir(const std::string& dir)
{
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
            busy = e == EWOULDBLOCK || e == EAGAIN;
            why = failure(e);
            return -1;
        }
        struct stat b {};
        if (::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev)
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
    default:
        return std::strerror(error);
    }
}

} // namespace orv::paradox::files
