// What stands at a path, and devices made in a test's own folder, for the
// tests of outputs written onto odd targets.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <thread>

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

// A FIFO made at `path` with a reader that drains it on a thread of its own.
// The reader is open before anything writes, and a write end held here keeps
// it from seeing the end before finish().
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
    {
        if (::mkfifo(path.c_str(), 0600) != 0)
            return;
        reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader_ < 0)
            return;
        holder_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (holder_ < 0 || ::fcntl(reader_, F_SETFL, 0) != 0)
            return;
        drain_ = std::thread([this] {
            char buf[16384];
            for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;)
                received_.append(buf, static_cast<size_t>(n));
        });
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    ~FifoReader() { finish(); }

    // The FIFO is there and its reader drains it.
    bool ready() const { return drain_.joinable(); }

    // Lets the reader see the end once every writer is gone; what it read.
    const std::string& finish()
    {
        if (holder_ >= 0)
            ::close(holder_);
        holder_ = -1;
        if (drain_.joinable())
            drain_.join();
        if (reader_ >= 0)
            ::close(reader_);
        reader_ = -1;
        return received_;
    }

private:
    int reader_ = -1, holder_ = -1;
    std::string received_;
    std::thread drain_;
};

} // namespace orv::test
