// A read-only set of table files held in memory: file name -> bytes, for
// opening tables that are not in a folder on disk (the entries of a received
// archive, for instance). Names are matched without regard to ASCII case, as
// in a folder. Table::open(const MemoryFolder&, ...) reads a table from it
// with the same checks and messages as from a folder; the table is read
// only.
//
// The folder does not copy the bytes it is given: they must stay alive and
// unchanged while the folder is in use. A Table opened from it keeps no
// reference to them once open() has returned.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::paradox {

class MemoryFolder {
public:
    // `label` names the folder in messages ("não foi encontrado em <label>").
    explicit MemoryFolder(std::string label = "memória") : label_(std::move(label)) {}

    // Adds a file; a name already present (in any case) is replaced.
    void add(std::string name, std::string_view bytes);

    // The name as added of the file equal to `name` without regard to ASCII
    // case (an exact match wins); "" when there is none.
    std::string find(std::string_view name) const;

    // The bytes of the file named exactly `name` as `find` returns it.
    std::optional<std::string_view> bytes(std::string_view name) const;

    const std::string& label() const { return label_; }

private:
    struct Entry {
        std::string name;
        std::string_view bytes;
    };
    std::string label_;
    std::vector<Entry> entries_;
};

} // namespace orv::paradox
