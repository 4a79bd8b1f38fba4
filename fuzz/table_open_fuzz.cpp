// Opens a table whose data file is the fuzzer's bytes (split, when a marker
// is present, into .DB and .MB parts) and reads every field of every record.
#include "paradox/table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string folder()
{
    static std::string dir = [] {
        std::string tmpl = "/tmp/orv-fuzz-XXXXXX";
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return dir;
}

void put(const std::string& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = folder();
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::string all(bytes, size);
    const std::string marker = "--MB--";
    const size_t cut = all.find(marker);
    const std::string db = all.substr(0, cut);
    const std::string mb = cut == std::string::npos ? std::string(4096, '\0') : all.substr(cut + marker.size());
    put(dir + "/F.DB", db.data(), db.size());
    put(dir + "/F.MB", mb.data(), mb.size());
    put(dir + "/F.PX", db.data(), db.size());
    paradox::Table t;
    if (t.open(dir, "F")) {
        for (t.first(); !t.eof(); t.next())
            for (const auto& f : t.fields()) {
                (void)t.asString(f.name);
                (void)t.asInteger(f.name);
                (void)t.asFloat(f.name);
            }
        if (t.edit()) {
            (void)t.setString(t.fields()[0].name, "x");
            t.cancel();
        }
    }
    return 0;
}
