// Reads the fuzzer's bytes as a received archive the way `orv lote` does:
// the ZIP reader with its limits, the ten tables opened from memory, the
// rule sets of the form type. Nothing touches the disk. Seeds: any archive
// the tests or `orv grava` write.
#include "receive/batch.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto o =
        orv::receive::processArchive("HOSP.ZIP", std::string_view(reinterpret_cast<const char*>(data), size));
    // A refusal always says why.
    if (o.situation == orv::receive::Situation::Refused && o.reason.empty())
        __builtin_trap();
    return 0;
}
