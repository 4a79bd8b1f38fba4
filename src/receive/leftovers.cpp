/*
 * Prepares an output folder for a run, creating it if needed and deleting temporary files whose
 * owning process has ended.
 */
#include "receive/leftovers.h"

#include "paradox/files.h"
#include "paradox/pending_file.h"

#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::receive {

namespace fs = std::filesystem;

void removeLeftovers(const std::string& folder)
{
    paradox::files::removeLeftovers(folder);
    // Nine digits at most keep the number within both stol and pid_t: ".T_CAD.linhas-4321" yields
    // 4321.
    static const std::regex earlier(R"(\..+\.(parcial|linhas)-([0-9]{1,9}))");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, earlier))
            continue;
        const auto pid = static_cast<pid_t>(std::stol(m[2].str()));
        if (!paradox::files::processGone(pid))
            continue;
        struct stat st;
        // lstat does not follow links, so a symbolic link or folder with a matching name stays.
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(it->path().c_str());
    }
}

paradox::Status openOutputFolder(const std::string& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    // This test decides, not the result of the creation: an existing folder passes, a plain file
    // fails.
    if (!fs::is_directory(folder, ec))
        return paradox::Status::error(paradox::Status::Code::ReadOnly, "pasta de saída inválida: " + folder);
    removeLeftovers(folder);
    return paradox::Status::ok();
}

} // namespace orv::receive
