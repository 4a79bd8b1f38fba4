// `orv importa` as a whole: the fuzzer's bytes are the JSON document, the
// folder is a fresh installation's tables. The import either goes in whole
// (every table opens again, the export reads back and imports to the same
// questionnaire) or is refused with a message and every file as it was.
#include "cli/orv.h"
#include "paradox/table.h"
#include "store/schema.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files = std::map<std::string, std::string>;

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps each file's whole contents under its name, so comparing two snapshots with == shows an
// added, removed or changed file. Names starting with a dot are skipped, which also leaves out "."
// and "..".
Files snapshot(const std::string& dir)
{
    Files files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                files[e->d_name] = read(dir + "/" + e->d_name);
        ::closedir(d);
    }
    return files;
}

// The listing is complete before the first unlink, so deleting does not disturb the directory
// walk. Files that `files` does not name go first, then every named one is rewritten in full,
// changed or not.
void restore(const std::string& dir, const Files& files)
{
    for (const auto& [name, bytes] : snapshot(dir))
        if (!files.count(name))
            ::unlink((dir + "/" + name).c_str());
    for (const auto& [name, bytes] : files)
        write(dir + "/" + name, bytes);
}

// Replaces `out` and `err` instead of appending, so after each call they hold that command's
// output alone.
int run(const std::vector<std::string>& args, std::string& out, std::string& err)
{
    std::ostringstream o, e;
    const int status = orv::cli::run(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

struct Folder {
    std::string data, document;
    Files empty;
    Folder()
    {
        // A memory-backed folder keeps the fsyncs of every import cheap.
        std::string tmpl =
            (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/orv-importa-fuzz-XXXXXX");
        // mkdtemp puts the generated name into tmpl itself, so the paths below can only be built
        // after it.
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        data = tmpl + "/dados";
        // Beside the data folder, not in it: otherwise the document would show up in the snapshots
        // and restore would delete it.
        document = tmpl + "/doc.json";
        ::mkdir(data.c_str(), 0755);
        for (const auto& s : orv::store::schema())
            if (!orv::paradox::Table::create(data, s.def))
                std::abort();
        // Taken once all tables exist; it is both the state each input starts from and the one a
        // refused import must leave.
        empty = snapshot(data);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    // Built on the first input and kept for the whole process; later inputs pay only for the
    // restore.
    static Folder folder;
    restore(folder.data, folder.empty);
    write(folder.document, std::string(reinterpret_cast<const char*>(bytes), size));

    std::string out, err;
    if (run({"importa", folder.data, folder.document}, out, err) != 0) {
        if (err.empty() || snapshot(folder.data) != folder.empty) {
            std::fprintf(stderr, "a refused import changed the tables or said nothing: %s\n", err.c_str());
            std::abort();
        }
        return 0;
    }
    std::string exported;
    if (run({"exporta", folder.data}, exported, err) != 0) {
        std::fprintf(stderr, "tables written by an import do not open: %s\n", err.c_str());
        std::abort();
    }
    // No restore here: the second import goes over the tables the first one filled, and the export
    // after it must match the first byte for byte.
    write(folder.document, exported);
    std::string again;
    if (run({"importa", folder.data, folder.document}, out, err) != 0 ||
        run({"exporta", folder.data}, again, err) != 0 || again != exported) {
        std::fprintf(stderr, "the export of an import does not import to the same questionnaire: %s\n", err.c_str());
        std::abort();
    }
    return 0;
}
