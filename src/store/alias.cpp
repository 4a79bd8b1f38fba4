#include "store/data_module.h"

#include "paradox/names.h"

#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace orv::store {

namespace {

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

} // namespace

std::string resolveAlias(std::string_view alias)
{
    const std::string var = "ORV_ALIAS_" + paradox::upperCase(alias);
    // An empty value names no folder, so it counts as not registered.
    if (const char* set = std::getenv(var.c_str()); set && *set)
        return set;
    std::string folder = homeFolder();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    folder += "ORV2005";
    // Registered for this process only, so that whatever runs later in it
    // (and any child) finds the same folder.
    setenv(var.c_str(), folder.c_str(), 1);
    return folder;
}

} // namespace orv::store
