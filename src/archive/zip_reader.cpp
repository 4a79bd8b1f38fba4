#include "archive/zip_reader.h"

#include "paradox/names.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace orv::archive {

namespace {

std::string upper(std::string_view s) { return paradox::upperCase(s); }

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// "16 MiB" for whole mebibytes, else the bytes.
std::string sizeText(std::uint64_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string openFailure(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
        return "não é um arquivo ZIP";
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return "arquivo ZIP danificado ou incompleto";
    case ZIP_ER_MEMORY:
        return "memória insuficiente para ler o arquivo ZIP";
    default:
        return "arquivo ZIP ilegível";
    }
}

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

} // namespace

bool isBareName(std::string_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == ':')
            return false;
    }
    return name != ".";
}

const Entry* Archive::find(std::string_view name) const
{
    const std::string key = upper(name);
    for (const Entry& e : entries)
        if (upper(e.name) == key)
            return &e;
    return nullptr;
}

ReadResult readArchive(std::string_view bytes, const ReadOptions& options)
{
    ReadResult result;
    const Limits& limits = options.limits;
    if (bytes.empty()) {
        result.reason = openFailure(ZIP_ER_NOZIP);
        return result;
    }

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        result.reason = openFailure(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return result;
    }
    std::unique_ptr<zip_t, ZipCloser> zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        zip_source_free(source);
        result.reason = openFailure(zip_error_code_zip(&error));
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0) {
        result.reason = openFailure(ZIP_ER_INCONS);
        return result;
    }
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        result.reason = "o arquivo tem " + std::to_string(count) + " entradas; o máximo aceito é " +
                        std::to_string(limits.maxEntries);
        return result;
    }

    // Names first: a refused name refuses the archive before anything is inflated.
    std::vector<Entry>& entries = result.archive.entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::string> seen;
    std::vector<zip_uint64_t> toInflate;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            st.name == nullptr) {
            result.reason = "a entrada nº " + std::to_string(i + 1) + " não pôde ser lida: arquivo ZIP danificado";
            return result;
        }
        Entry e;
        e.name = st.name;
        if (!isBareName(e.name)) {
            result.reason = "entrada " + quoted(e.name) +
                            ": só nomes simples de arquivo são aceitos (sem pastas, \"..\", caminhos absolutos ou "
                            "unidades)";
            return result;
        }
        if (!seen.insert(upper(e.name)).second) {
            result.reason = "entrada " + quoted(e.name) + " repetida no arquivo";
            return result;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result.reason = "entrada " + quoted(e.name) + " está cifrada";
            return result;
        }
        if (st.valid & ZIP_STAT_SIZE)
            e.size = st.size;
        if (st.valid & ZIP_STAT_CRC)
            e.crc = st.crc;
        if (!options.inflate || options.inflate(e.name))
            toInflate.push_back(static_cast<zip_uint64_t>(i));
        entries.push_back(std::move(e));
    }

    std::uint64_t total = 0;
    constexpr std::size_t chunk = 64 * 1024;
    for (const zip_uint64_t index : toInflate) {
        Entry& e = entries[index];
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(zip.get(), index, 0));
        if (!file) {
            result.reason = "entrada " + quoted(e.name) + " não pôde ser aberta (compressão não suportada ou " +
                            "arquivo danificado)";
            return result;
        }
        // The header's size only sizes the first allocation, within the limits;
        // one byte more shows whether the entry goes on past it.
        const std::uint64_t room = std::min(limits.maxEntryBytes, limits.maxTotalBytes - total);
        std::string& out = e.bytes;
        out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(e.size, room) + 1));
        std::size_t used = 0;
        for (;;) {
            if (used == out.size()) {
                if (used > room)
                    break;
                out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(room + 1, 2 * used + chunk)));
            }
            const zip_int64_t got = zip_fread(file.get(), out.data() + used, out.size() - used);
            if (got < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(file.get()));
                result.reason =
                    code == ZIP_ER_CRC
                        ? "entrada " + quoted(e.name) + " com CRC errado: o arquivo está danificado"
                        : "entrada " + quoted(e.name) + " não pôde ser descompactada: o arquivo está danificado";
                return result;
            }
            if (got == 0)
                break;
            used += static_cast<std::size_t>(got);
        }
        if (used > room) {
            result.reason =
                used > limits.maxEntryBytes
                    ? "entrada " + quoted(e.name) + " passa de " + sizeText(limits.maxEntryBytes) + " descompactada"
                    : "o conteúdo descompactado passa de " + sizeText(limits.maxTotalBytes) + " (na entrada " +
                          quoted(e.name) + ")";
            return result;
        }
        out.resize(used);
        total += used;
        if (used != e.size) {
            result.reason =
                "entrada " + quoted(e.name) + " com tamanho diferente do declarado: o arquivo está " + "danificado";
            return result;
        }
        const uLong crc = crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data()), out.size());
        if (static_cast<std::uint32_t>(crc) != e.crc) {
            result.reason = "entrada " + quoted(e.name) + " com CRC errado: o arquivo está danificado";
            return result;
        }
        e.inflated = true;
    }
    result.ok = true;
    return result;
}

ReadResult readArchiveFile(const std::string& path, const ReadOptions& options)
{
    ReadResult result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        result.reason = "não foi possível abrir o arquivo: " + std::string(std::strerror(errno));
        return result;
    }
    // A ZIP whose entries fit the limits cannot be much larger than their
    // total; anything beyond is refused before it is read.
    const std::uint64_t ceiling = options.limits.maxTotalBytes + (1u << 20);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, f.get());
        bytes.append(buffer, got);
        if (bytes.size() > ceiling) {
            result.reason = "arquivo grande demais para um questionário (mais de " + sizeText(ceiling) + ")";
            return result;
        }
        if (got < sizeof buffer) {
            if (std::ferror(f.get())) {
                result.reason = "não foi possível ler o arquivo";
                return result;
            }
            break;
        }
    }
    return readArchive(bytes, options);
}

} // namespace orv::archive
