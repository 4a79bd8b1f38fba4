/*
 * Finds the removable media to offer as targets, by combining Qt's list of mounted volumes with
 * the Linux device tree in sysfs. removableMedia passes each usable volume's device to
 * isRemovableDevice, which reduces it to a kernel name, goes from a partition up to its disk and
 * judges the disk. Whatever cannot be resolved counts as not removable.
 */
#include "submit/ui/drives.h"

#include <QStorageInfo>

#include <filesystem>
#include <fstream>

namespace orv::submit::ui {

namespace {

namespace fs = std::filesystem;

std::string firstLine(const fs::path& p)
{
    // A file that cannot be read gives "", which the caller treats like any value other than "1".
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

bool isRemovableDevice(const std::string& device, const std::string& sysRoot)
{
    std::error_code ec;
    std::string name = device;
    if (name.rfind("/dev/", 0) == 0) {
        // /dev/disk/by-label/... and the like are links to the real node.
        const fs::path real = fs::canonical(name, ec);
        // A node that cannot be resolved keeps its text after "/dev/": "/dev/sdb1" becomes "sdb1".
        name = ec ? name.substr(5) : real.filename().string();
    }
    // The name is joined to sysfs paths below, so it has to be a single component.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    const fs::path entry = fs::path(sysRoot) / "class" / "block" / name;
    fs::path disk = fs::path(sysRoot) / "block" / name;
    if (fs::exists(entry / "partition", ec)) {
        // A partition: its disk is the folder above it in the device tree.
        const fs::path real = fs::canonical(entry, ec);
        if (ec)
            return false;
        // For sdb1 the real path ends in sdb/sdb1, so the parent's name gives block/sdb.
        disk = fs::path(sysRoot) / "block" / real.parent_path().filename();
    }
    if (!fs::exists(disk, ec))
        return false;
    if (firstLine(disk / "removable") == "1")
        return true;
    const fs::path where = fs::canonical(disk, ec);
    if (ec)
        return false;
    // The resolved path names the buses the disk hangs on, such as a "/usb2" component.
    const std::string path = where.string();
    return path.find("/usb") != std::string::npos || path.find("/mmc") != std::string::npos;
}

std::vector<Medium> removableMedia(const std::string& sysRoot)
{
    std::vector<Medium> out;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const std::string device = s.device().toStdString();
        // Volumes without a device node, such as tmpfs or network mounts, drop out here.
        if (device.rfind("/dev/", 0) != 0 || !isRemovableDevice(device, sysRoot))
            continue;
        out.push_back({s.rootPath().toStdString(), s.name().toStdString(), device});
    }
    return out;
}

std::string mediumCaption(const Medium& m) { return m.label.empty() ? m.folder : m.folder + "  (" + m.label + ")"; }

} // namespace orv::submit::ui
