// The media the drive box offers: mounted file systems on removable block
// devices (USB sticks, SD cards, floppies), by mount folder and label.
#pragma once

#include <string>
#include <vector>

namespace orv::submit::ui {

struct Medium {
    std::string folder; // where it is mounted: the archive goes to its root
    std::string label;  // the file system's label ("" when it has none)
    std::string device; // "/dev/sdb1"
};

// Whether a block device ("/dev/sdb1", "sdb1", "/dev/fd0") sits on a
// removable disk: the removable flag of its disk under `sysRoot`/block, or a
// disk attached through USB or an MMC/SD reader (which often say 0 there).
bool isRemovableDevice(const std::string& device, const std::string& sysRoot = "/sys");

// The mounted, ready, writable-or-not removable media, in mount order.
std::vector<Medium> removableMedia(const std::string& sysRoot = "/sys");

// What the drive box shows for a medium: its folder, and its label after it.
std::string mediumCaption(const Medium& m);

} // namespace orv::submit::ui
