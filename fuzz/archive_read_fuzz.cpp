// Reads the fuzzer's bytes as a received archive the way `orv lote` does:
// the ZIP reader with its limits, the ten tables decoded from memory, the
// rule sets of the form type. Nothing touches the disk. Every table is also
// read through the engine's general path alone, which must agree with the
// positional decoding value for value. Seeds: any archive the tests or
// `orv grava` write.
#include "receive/batch.h"
#include "receive/fast_tables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto o = orv::receive::processArchive("HOSP.ZIP", bytes);
    // A refusal always says why.
    if (o.situation == orv::receive::Situation::Refused && o.reason.empty())
        __builtin_trap();
    auto fast = orv::archive::readDirectory(bytes, 0, bytes.size());
    auto general = fast;
    if (!fast.ok)
        return 0;
    for (const auto& t : orv::store::schema()) {
        orv::check::Answers a, b;
        bool emptyA = false, emptyB = false;
        const std::string ra = orv::receive::readTable(t, bytes, fast.archive, a, emptyA);
        const std::string rb = orv::receive::readTableGeneral(t, bytes, general.archive, b, emptyB);
        if (ra.empty() && !rb.empty()) {
            // Allowed only where an index known good by its stored CRC was
            // never inflated, and its compressed bytes are what is damaged.
            bool skipped = false;
            for (const auto& e : fast.archive.entries)
                skipped = skipped || (!e.inflated && rb.find(e.name) != std::string::npos);
            if (!skipped)
                __builtin_trap();
            break;
        }
        if (ra.empty() != rb.empty() || (ra.empty() && emptyA != emptyB))
            __builtin_trap();
        if (!ra.empty())
            break;
        for (int c = 0; c < orv::check::Answers::columns(t.id); ++c)
            if (a.at(t.id, c) != b.at(t.id, c))
                __builtin_trap();
    }
    return 0;
}
