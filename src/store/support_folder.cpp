/*
 * Takes the executable's path from Linux's /proc/self/exe link and resolves ".." as text only,
 * without checking that the folder exists.
 */
#include "store/support_folder.h"

#include <filesystem>
#include <system_error>

namespace orv::store {

std::string supportFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    return (dir / ".." / "share" / "orv2005").lexically_normal().string();
}

} // namespace orv::store
