/*
 * Keeps the files in a vector searched from front to back. Replacing on add leaves one entry per
 * name in any case, so find() yields the stored spelling that bytes() then needs for its exact
 * comparison.
 */
#include "paradox/memory_folder.h"

#include <strings.h>

namespace orv::paradox {

void MemoryFolder::add(std::string name, std::string_view bytes)
{
    for (auto& e : entries_)
        if (::strcasecmp(e.name.c_str(), name.c_str()) == 0) {
            e = Entry{std::move(name), bytes};
            return;
        }
    entries_.push_back(Entry{std::move(name), bytes});
}

// Remembers a match in another case and goes on looking for an exact one.
std::string MemoryFolder::find(std::string_view name) const
{
    const std::string wanted(name);
    std::string found;
    for (const auto& e : entries_)
        if (::strcasecmp(e.name.c_str(), wanted.c_str()) == 0) {
            found = e.name;
            if (e.name == wanted)
                break;
        }
    return found;
}

std::optional<std::string_view> MemoryFolder::bytes(std::string_view name) const
{
    for (const auto& e : entries_)
        if (e.name == name)
            return e.bytes;
    return std::nullopt;
}

} // namespace orv::paradox
