// Small real file systems for tests of writing to removable media: a tmpfs
// of a given size (or read-only) mounted on a folder of the test's own. Only
// root can mount; elsewhere the mount fails and the test skips.
#pragma once

#include <cerrno>
#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace orv::test {

// Mounts made by this test process stay in a namespace of its own, so that
// a test stopped before its clean-up (a timeout, a crash) leaves none behind
// on the machine: they go when the process goes. Children see them.
inline bool privateMounts()
{
    static const bool made =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

struct TmpfsMount {
    std::string folder;
    bool mounted = false;

    // `options` as for mount -o ("size=4k"); readOnly mounts it read-only.
    TmpfsMount(std::string where, const std::string& options, bool readOnly = false) : folder(std::move(where))
    {
        const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
        mounted = privateMounts() && ::mount("tmpfs", folder.c_str(), "tmpfs", flags, options.c_str()) == 0;
    }
    ~TmpfsMount() { detach(); }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    // Takes the medium away at once, as when a stick is pulled out.
    void detach()
    {
        if (mounted)
            ::umount2(folder.c_str(), MNT_DETACH);
        mounted = false;
    }
};

} // namespace orv::test
