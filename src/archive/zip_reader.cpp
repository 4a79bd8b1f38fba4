#include "archive/zip_reader.h"

#include "paradox/names.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::archive {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kEnd64Sig = 0x06064b50;
constexpr std::uint32_t kLocator64Sig = 0x07064b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;

const char* const kNotZip = "não é um arquivo ZIP";
const char* const kDamaged = "arquivo ZIP danificado ou incompleto";

std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t get64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(get32(p)) | (static_cast<std::uint64_t>(get32(p + 4)) << 32);
}
const unsigned char* u(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// "16 MiB" for whole mebibytes, else the bytes.
std::string sizeText(std::uint64_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string entryDamaged(const Entry& e)
{
    return "entrada " + quoted(e.name) + " não pôde ser descompactada: o arquivo está danificado";
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* decompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
    return d.get();
}

// paradox::sameName, for the names of one archive: those that differ
// mostly differ in length or in their last letter (the extension), which
// are compared first.
bool sameEntryName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a.empty() || paradox::upperAscii(a.back()) == paradox::upperAscii(b.back())) &&
           paradox::sameName(a, b);
}

// Room past an entry's size for libdeflate's fast loop (see inflateEntry).
constexpr std::size_t kOutputSlack = 512;

// The buffers of inflated entries, kept by each thread when an archive is
// done with and used again for the next one's entries: a run reads
// thousands of archives of the same few sizes, and so allocates and clears
// none. Bounded, so that one large archive's buffers are not kept.
class BufferPool {
public:
    ~BufferPool() { gone = true; }
    // `out` holding `size` bytes (their content is not set).
    void take(std::string& out, std::size_t size)
    {
        if (out.capacity() < size) {
            std::size_t best = spare_.size();
            for (std::size_t i = 0; i < spare_.size(); ++i)
                if (spare_[i].capacity() >= size &&
                    (best == spare_.size() || spare_[i].capacity() < spare_[best].capacity()))
                    best = i;
            if (best != spare_.size()) {
                held_ -= spare_[best].capacity();
                out.swap(spare_[best]);
                spare_[best].swap(spare_.back());
                spare_.pop_back();
            }
        }
        out.resize(size);
    }
    void give(std::string& bytes)
    {
        const std::size_t c = bytes.capacity();
        if (c < kSmallest || c > kLargest || held_ + c > kHeld || spare_.size() >= kCount)
            return;
        held_ += c;
        spare_.push_back(std::move(bytes));
    }
    // Set once the thread's pool is destroyed (a flag without a destructor
    // stays readable after it): an archive destroyed later frees its own.
    static thread_local bool gone;

private:
    static constexpr std::size_t kSmallest = 256, kLargest = 256u << 10, kHeld = 1u << 20, kCount = 64;
    std::vector<std::string> spare_;
    std::size_t held_ = 0;
};

thread_local bool BufferPool::gone = false;

BufferPool& pool()
{
    thread_local BufferPool p;
    return p;
}

void takeBuffer(std::string& out, std::size_t size) { pool().take(out, size); }

// How many bytes a raw deflate stream gives, counted up to `limit` (one
// past what is allowed): used only to word a refusal, so the stream is
// never held whole. -1: the stream is damaged before that.
long long countInflated(std::string_view in, std::uint64_t limit)
{
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK)
        return -1;
    unsigned char scratch[64 * 1024];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0x7fffffff));
    std::uint64_t produced = 0;
    long long result = -1;
    for (;;) {
        zs.next_out = scratch;
        zs.avail_out = sizeof scratch;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        produced += sizeof scratch - zs.avail_out;
        if (produced >= limit) {
            result = static_cast<long long>(produced);
            break;
        }
        if (rc == Z_STREAM_END) {
            result = static_cast<long long>(produced);
            break;
        }
        if (rc != Z_OK)
            break;
    }
    inflateEnd(&zs);
    return result;
}

// The sizes and offset that a zip64 extra field carries for the fields
// whose 32-bit value is all ones.
bool readZip64Extra(std::string_view extra, bool wantSize, bool wantCompressed, bool wantOffset, Entry& e)
{
    const unsigned char* p = u(extra);
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = get16(p + at);
        const std::uint16_t len = get16(p + at + 2);
        if (at + 4 + len > extra.size())
            return false;
        if (id == 1) {
            std::size_t k = at + 4;
            const std::size_t end = k + len;
            for (auto [want, field] : {std::pair{wantSize, &e.size}, std::pair{wantCompressed, &e.compressedSize},
                                       std::pair{wantOffset, &e.localOffset}}) {
                if (!want)
                    continue;
                if (k + 8 > end)
                    return false;
                *field = get64(p + k);
                k += 8;
            }
            return true;
        }
        at += 4 + len;
    }
    return !wantSize && !wantCompressed && !wantOffset;
}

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

Archive::~Archive()
{
    if (BufferPool::gone)
        return;
    for (Entry& e : entries)
        if (e.bytes.capacity() > 0)
            pool().give(e.bytes);
}

const Entry* Archive::find(std::string_view name) const
{
    // Asked some sixty times per archive.
    if (name.empty())
        return nullptr;
    for (const Entry& e : entries)
        if (sameEntryName(e.name, name))
            return &e;
    return nullptr;
}

Entry* Archive::find(std::string_view name)
{
    return const_cast<Entry*>(static_cast<const Archive&>(*this).find(name));
}

std::uint32_t crc32(std::string_view bytes) { return libdeflate_crc32(0, bytes.data(), bytes.size()); }

std::uint32_t crc32(std::uint32_t before, std::string_view bytes)
{
    return libdeflate_crc32(before, bytes.data(), bytes.size());
}

std::uint32_t crc32Shift(std::uint64_t secondSize)
{
    return static_cast<std::uint32_t>(::crc32_combine_gen(static_cast<z_off_t>(secondSize)));
}

std::uint32_t crc32Combine(std::uint32_t first, std::uint32_t second, std::uint32_t shift)
{
    return static_cast<std::uint32_t>(::crc32_combine_op(first, second, shift));
}

ReadResult readDirectory(std::string_view tail, std::uint64_t tailOffset, std::uint64_t archiveSize,
                         const Limits& limits, std::uint64_t* needFrom)
{
    ReadResult result;
    result.archive.limits = limits;
    const unsigned char* p = u(tail);
    const bool looksLikeZip = tailOffset == 0 && tail.size() >= 4 && get32(p) == kLocalSig;
    if (tail.size() < kEndSize || tailOffset + tail.size() != archiveSize) {
        result.reason = looksLikeZip ? kDamaged : kNotZip;
        return result;
    }
    // The end record is the last one whose comment reaches no further than the file.
    std::size_t end = std::string_view::npos;
    const std::size_t lowest = tail.size() > kEndSize + 0xFFFF ? tail.size() - kEndSize - 0xFFFF : 0;
    for (std::size_t at = tail.size() - kEndSize + 1; at-- > lowest;)
        if (get32(p + at) == kEndSig && at + kEndSize + get16(p + at + 20) <= tail.size()) {
            end = at;
            break;
        }
    if (end == std::string_view::npos) {
        result.reason = looksLikeZip ? kDamaged : kNotZip;
        return result;
    }
    const unsigned char* e = p + end;
    if (get16(e + 4) != 0 || get16(e + 6) != 0 || get16(e + 8) != get16(e + 10)) {
        result.reason = "arquivo ZIP em vários volumes não é aceito";
        return result;
    }
    std::uint64_t count = get16(e + 10);
    std::uint64_t cdSize = get32(e + 12);
    std::uint64_t cdOffset = get32(e + 16);
    std::uint64_t cdLimit = tailOffset + end; // the directory ends before the end record
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF) {
        if (end < 20 || get32(p + end - 20) != kLocator64Sig) {
            result.reason = kDamaged;
            return result;
        }
        const std::uint64_t at64 = get64(p + end - 20 + 8);
        if (at64 < tailOffset || at64 + 56 > tailOffset + end - 20 || get32(p + (at64 - tailOffset)) != kEnd64Sig) {
            result.reason = kDamaged;
            return result;
        }
        const unsigned char* z = p + (at64 - tailOffset);
        count = get64(z + 32);
        cdSize = get64(z + 40);
        cdOffset = get64(z + 48);
        cdLimit = at64;
    }
    if (count > limits.maxEntries) {
        result.reason = "o arquivo tem " + std::to_string(count) + " entradas; o máximo aceito é " +
                        std::to_string(limits.maxEntries);
        return result;
    }
    if (cdOffset > cdLimit || cdSize != cdLimit - cdOffset) {
        result.reason = kDamaged;
        return result;
    }
    if (cdOffset < tailOffset) {
        if (needFrom)
            *needFrom = cdOffset;
        else
            result.reason = kDamaged;
        return result;
    }

    // Names first: a refused name refuses the archive before anything is inflated.
    std::vector<Entry>& entries = result.archive.entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t at = static_cast<std::size_t>(cdOffset - tailOffset);
    const std::size_t cdEnd = static_cast<std::size_t>(cdLimit - tailOffset);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + kCentralSize > cdEnd || get32(p + at) != kCentralSig) {
            result.reason = "a entrada nº " + std::to_string(i + 1) + " não pôde ser lida: arquivo ZIP danificado";
            return result;
        }
        const unsigned char* c = p + at;
        const std::uint16_t flags = get16(c + 8);
        const std::size_t nameLen = get16(c + 28), extraLen = get16(c + 30), commentLen = get16(c + 32);
        if (at + kCentralSize + nameLen + extraLen + commentLen > cdEnd) {
            result.reason = "a entrada nº " + std::to_string(i + 1) + " não pôde ser lida: arquivo ZIP danificado";
            return result;
        }
        Entry en;
        en.name.assign(tail.substr(at + kCentralSize, nameLen));
        en.method = get16(c + 10);
        en.crc = get32(c + 16);
        en.compressedSize = get32(c + 20);
        en.size = get32(c + 24);
        en.localOffset = get32(c + 42);
        const bool wantSize = en.size == 0xFFFFFFFF, wantCompressed = en.compressedSize == 0xFFFFFFFF,
                   wantOffset = en.localOffset == 0xFFFFFFFF;
        if ((wantSize || wantCompressed || wantOffset) &&
            !readZip64Extra(tail.substr(at + kCentralSize + nameLen, extraLen), wantSize, wantCompressed, wantOffset,
                            en)) {
            result.reason = "a entrada nº " + std::to_string(i + 1) + " não pôde ser lida: arquivo ZIP danificado";
            return result;
        }
        at += kCentralSize + nameLen + extraLen + commentLen;
        if (!isBareName(en.name)) {
            result.reason = "entrada " + quoted(en.name) +
                            ": só nomes simples de arquivo são aceitos (sem pastas, \"..\", caminhos absolutos ou "
                            "unidades)";
            return result;
        }
        // Few entries: comparing with each earlier one costs less than hashing.
        const bool repeated = std::any_of(entries.begin(), entries.end(),
                                          [&](const Entry& other) { return sameEntryName(other.name, en.name); });
        if (repeated) {
            result.reason = "entrada " + quoted(en.name) + " repetida no arquivo: cada arquivo só pode vir uma vez";
            return result;
        }
        if ((flags & 0x41) != 0 || en.method == 99) {
            result.reason = "entrada " + quoted(en.name) + " está cifrada";
            return result;
        }
        if (en.localOffset >= cdOffset) {
            result.reason = "a entrada nº " + std::to_string(i + 1) + " não pôde ser lida: arquivo ZIP danificado";
            return result;
        }
        entries.push_back(std::move(en));
    }
    if (at != cdEnd) {
        result.reason = kDamaged;
        return result;
    }
    result.ok = true;
    return result;
}

std::string inflateEntry(std::string_view bytes, Archive& archive, Entry& e)
{
    if (e.inflated)
        return {};
    const Limits& limits = archive.limits;
    // The local header must agree with the directory and the data lie inside the archive.
    const std::uint64_t off = e.localOffset;
    if (off + kLocalSize > bytes.size() || get32(u(bytes) + off) != kLocalSig)
        return entryDamaged(e);
    const unsigned char* l = u(bytes) + off;
    const std::size_t nameLen = get16(l + 26), extraLen = get16(l + 28);
    const std::uint64_t start = off + kLocalSize + nameLen + extraLen;
    if (start > bytes.size() || get16(l + 8) != e.method || (get16(l + 6) & 0x41) != 0 ||
        bytes.substr(static_cast<std::size_t>(off + kLocalSize), nameLen) != e.name ||
        e.compressedSize > bytes.size() - start)
        return entryDamaged(e);
    if (e.method != 0 && e.method != 8)
        return "entrada " + quoted(e.name) + " não pôde ser aberta (compressão não suportada ou arquivo danificado)";

    const std::uint64_t room = std::min(limits.maxEntryBytes, limits.maxTotalBytes - archive.inflatedTotal);
    auto tooBig = [&] {
        return limits.maxEntryBytes <= limits.maxTotalBytes - archive.inflatedTotal
                   ? "entrada " + quoted(e.name) + " passa de " + sizeText(limits.maxEntryBytes) + " descompactada"
                   : "o conteúdo descompactado passa de " + sizeText(limits.maxTotalBytes) + " (na entrada " +
                         quoted(e.name) + ")";
    };
    // Worded only when refused: every entry of every archive passes here.
    auto wrongSize = [&] {
        return "entrada " + quoted(e.name) + " com tamanho diferente do declarado: o arquivo está danificado";
    };
    const std::string_view data = bytes.substr(static_cast<std::size_t>(start));
    std::string& out = e.bytes;
    if (e.method == 0) {
        if (e.compressedSize > room)
            return tooBig();
        if (e.compressedSize != e.size)
            return wrongSize();
        out.assign(data.substr(0, static_cast<std::size_t>(e.size)));
    } else {
        // Sizes the header claims are trusted only to size the buffer within the limits.
        if (e.size > room) {
            const long long produced =
                countInflated(data.substr(0, static_cast<std::size_t>(e.compressedSize)), room + 1);
            if (produced < 0)
                return entryDamaged(e);
            return static_cast<std::uint64_t>(produced) > room ? tooBig() : wrongSize();
        }
        // The fast path reads past the stream's end: give it the rest of the
        // archive and check that it took exactly the compressed size. It also
        // stops short of the output's end by about a longest match and copies
        // the rest a byte at a time: room past the size the header claims
        // keeps the whole entry in it. Anything but the exact size, or a
        // failure, is decoded again into exactly that size, so that a refusal
        // reads the same.
        std::size_t took = 0, produced = 0;
        takeBuffer(out, static_cast<std::size_t>(e.size) + kOutputSlack);
        libdeflate_result r = libdeflate_deflate_decompress_ex(decompressor(), data.data(), data.size(), out.data(),
                                                               out.size(), &took, &produced);
        if (r != LIBDEFLATE_SUCCESS || produced != e.size || took != e.compressedSize) {
            out.resize(static_cast<std::size_t>(e.size));
            r = libdeflate_deflate_decompress_ex(decompressor(), data.data(), data.size(), out.data(), out.size(),
                                                 &took, &produced);
        }
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
            out.clear();
            const long long n = countInflated(data.substr(0, static_cast<std::size_t>(e.compressedSize)), room + 1);
            if (n < 0)
                return entryDamaged(e);
            return static_cast<std::uint64_t>(n) > room ? tooBig() : wrongSize();
        }
        if (r != LIBDEFLATE_SUCCESS || took != e.compressedSize) {
            out.clear();
            return entryDamaged(e);
        }
        if (produced != e.size) {
            out.clear();
            return wrongSize();
        }
        out.resize(produced);
    }
    if (crc32(out) != e.crc) {
        out.clear();
        return "entrada " + quoted(e.name) + " com CRC errado: o arquivo está danificado";
    }
    archive.inflatedTotal += out.size();
    e.inflated = true;
    return {};
}

ReadResult readArchive(std::string_view bytes, const ReadOptions& options)
{
    if (bytes.empty()) {
        ReadResult r;
        r.reason = kNotZip;
        return r;
    }
    ReadResult result = readDirectory(bytes, 0, bytes.size(), options.limits);
    if (!result.ok)
        return result;
    for (Entry& e : result.archive.entries) {
        if (options.inflate && !options.inflate(e.name))
            continue;
        std::string why = inflateEntry(bytes, result.archive, e);
        if (!why.empty()) {
            result.ok = false;
            result.reason = std::move(why);
            return result;
        }
    }
    return result;
}

bool readWhole(int fd, std::string& bytes, std::uint64_t size)
{
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

ReadResult readArchiveFile(const std::string& path, const ReadOptions& options)
{
    ReadResult result;
    // Without blocking: a FIFO put in an archive's place must not hang the reading.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.reason = "não foi possível abrir o arquivo: " + std::string(std::strerror(errno));
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.reason = "não é um arquivo comum";
        return result;
    }
    // A ZIP whose entries fit the limits cannot be much larger than their
    // total; anything beyond is refused before it is read.
    const std::uint64_t ceiling = options.limits.maxTotalBytes + (1u << 20);
    if (static_cast<std::uint64_t>(st.st_size) > ceiling) {
        ::close(fd);
        result.reason = "arquivo grande demais para um questionário (mais de " + sizeText(ceiling) + ")";
        return result;
    }
    std::string bytes;
    const bool whole = readWhole(fd, bytes, static_cast<std::uint64_t>(st.st_size));
    ::close(fd);
    if (!whole) {
        result.reason = "não foi possível ler o arquivo";
        return result;
    }
    return readArchive(bytes, options);
}

} // namespace orv::archive
