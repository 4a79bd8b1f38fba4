// A small ZIP writer for tests and benchmarks, written from the format's
// published layout (local headers, central directory, end record). It lets
// a test state lies an honest writer would never tell: a wrong CRC, a
// claimed size that differs from the real one, any entry name.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zip_test {

// Queues named payloads and turns them into a complete ZIP archive held in a string. Adding an
// entry only stores it; the builder encodes nothing until the bytes are asked for, then walks the
// entries in insertion order, growing the local part and the central directory side by side. A
// false CRC or size goes into both headers of its entry, so the two copies agree with each other
// while contradicting the data.
struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = true;
    std::optional<std::uint32_t> crc;  // stored instead of the real CRC
    std::optional<std::uint32_t> size; // stored instead of the real inflated size

    // To falsify the size alone, pass nullopt for the CRC: ("a", "abc", true, nullopt, 10) claims
    // 10 bytes for 3 and keeps the real CRC.
    ZipEntry(std::string n, std::string d, bool deflated = true, std::optional<std::uint32_t> c = std::nullopt,
             std::optional<std::uint32_t> s = std::nullopt)
        : name(std::move(n)), data(std::move(d)), deflate(deflated), crc(c), size(s)
    {
    }
};

// Compresses in a single call. The negative window bits give a bare deflate stream without zlib's
// header and checksum, which is what ZIP method 8 holds.
inline std::string rawDeflate(const std::string& data)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The bound depends on the stream's settings, so it is asked for after the init; with that
    // much room, one Z_FINISH call can reach the stream's end.
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    if (deflate(&zs, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

class ZipBuilder {
public:
    ZipBuilder& add(ZipEntry e)
    {
        entries_.push_back(std::move(e));
        return *this;
    }
    ZipBuilder& add(const std::string& name, const std::string& data) { return add(ZipEntry{name, data}); }
    // The date every entry carries, DOS style: (year - 1980) << 9 | month << 5 | day.
    ZipBuilder& dated(std::uint16_t dosDate)
    {
        // Read only when the bytes are built, so it also dates entries added earlier.
        date_ = dosDate;
        return *this;
    }

    std::string bytes() const
    {
        std::string out, central;
        for (const ZipEntry& e : entries_) {
            const std::string body = e.deflate ? rawDeflate(e.data) : e.data;
            // Taken over the uncompressed data, even for a deflated entry.
            const auto crc = e.crc.value_or(static_cast<std::uint32_t>(
                crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
            const auto size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
            // Must be read before this entry's header is appended: the central record points back
            // to where that header starts, 0 for the first entry.
            const auto offset = static_cast<std::uint32_t>(out.size());
            const std::uint16_t method = e.deflate ? 8 : 0;

            put32(out, 0x04034b50);
            put16(out, 20);
            put16(out, 0);
            put16(out, method);
            put16(out, 0);
            put16(out, date_);
            put32(out, crc);
            // The compressed size is always the real one, even when the inflated size is false.
            put32(out, static_cast<std::uint32_t>(body.size()));
            put32(out, size);
            put16(out, static_cast<std::uint16_t>(e.name.size()));
            put16(out, 0);
            out += e.name;
            out += body;

            put32(central, 0x02014b50);
            put16(central, 20);
            put16(central, 20);
            put16(central, 0);
            put16(central, method);
            put16(central, 0);
            put16(central, date_);
            put32(central, crc);
            put32(central, static_cast<std::uint32_t>(body.size()));
            put32(central, size);
            put16(central, static_cast<std::uint16_t>(e.name.size()));
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put16(central, 0);
            put32(central, 0);
            put32(central, offset);
            central += e.name;
        }
        // Taken before the directory is appended, so it marks the directory's start.
        const auto cdOffset = static_cast<std::uint32_t>(out.size());
        out += central;
        put32(out, 0x06054b50);
        put16(out, 0);
        put16(out, 0);
        put16(out, static_cast<std::uint16_t>(entries_.size()));
        put16(out, static_cast<std::uint16_t>(entries_.size()));
        put32(out, static_cast<std::uint32_t>(central.size()));
        put32(out, cdOffset);
        put16(out, 0);
        return out;
    }

private:
    // 0x21 is 0 << 9 | 1 << 5 | 1: 1 January 1980.
    std::uint16_t date_ = 0x21;
    static void put16(std::string& s, std::uint16_t v)
    {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    }
    static void put32(std::string& s, std::uint32_t v)
    {
        // Low half first, as ZIP is little-endian: 0x04034b50 comes out as 50 4b 03 04.
        put16(s, static_cast<std::uint16_t>(v & 0xffff));
        put16(s, static_cast<std::uint16_t>(v >> 16));
    }
    std::vector<ZipEntry> entries_;
};

} // namespace zip_test
