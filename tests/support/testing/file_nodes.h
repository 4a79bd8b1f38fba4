// What stands at a path, and devices made in a test's own folder, for the
// tests of outputs written onto odd targets.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace orv::test {

// 'f' file, 'd' folder, 'l' link, 'p' FIFO, 'c' character device, 's' socket,
// '-' nothing, '?' anything else; links are not followed.
inline char kindOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return '-';
    if (S_ISREG(st.st_mode))
        return 'f';
    if (S_ISDIR(st.st_mode))
        return 'd';
    if (S_ISLNK(st.st_mode))
        return 'l';
    if (S_ISFIFO(st.st_mode))
        return 'p';
    if (S_ISCHR(st.st_mode))
        return 'c';
    if (S_ISSOCK(st.st_mode))
        return 's';
    return '?';
}

// A character device of the kernel's memory driver (minor 3 null, 7 full)
// made at `path`; false when this process may not make or open one (not
// root, or a file system mounted nodev).
inline bool makeMemoryDevice(const std::string& path, unsigned minor)
{
    if (::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, minor)) != 0)
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace orv::test
