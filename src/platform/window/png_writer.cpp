/*
 * Builds a whole PNG file in memory and writes it out in one go. WritePng checks the pixel count,
 * puts a filter byte before each row, compresses the rows with zlib, then wraps header, pixels and
 * end marker into chunks through PutChunk. A failed check or compression returns before the file
 * is opened, so an existing file at that path stays untouched then.
 */
#include "platform/window/png_writer.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>

namespace ww {
namespace {

// Most significant byte first: 258 becomes 0, 0, 1, 2.
void PutBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xff));
}

// A chunk: its length, its type, its data, and the CRC of type and data.
void PutChunk(std::string& out, const char type[5], const std::string& data) {
    PutBigEndian(out, std::uint32_t(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    PutBigEndian(out, std::uint32_t(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
              std::string& error) {
    // Widened before multiplying, so that a large picture does not overflow int.
    const std::size_t row = std::size_t(width) * 3;
    if (width <= 0 || height <= 0 || rgb.size() != row * std::size_t(height)) {
        error = "the picture is empty or its size does not match its pixels";
        return false;
    }
    // Every row starts with its filter type, 0: the bytes as they are.
    std::string raw;
    raw.reserve((row + 1) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.append(reinterpret_cast<const char*>(rgb.data()) + row * std::size_t(y), row);
    }
    // The worst-case size goes in; compress2 replaces it with the bytes really used, to which the
    // string is then cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 6) != Z_OK) {
        error = "zlib could not compress the picture";
        return false;
    }
    packed.resize(packedSize);

    std::string header;
    PutBigEndian(header, std::uint32_t(width));
    PutBigEndian(header, std::uint32_t(height));
    header +=
        std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
    std::string file("\x89PNG\r\n\x1a\n", 8);
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Flushing here brings errors from buffered bytes to light while they can still be reported.
    if (!out.write(file.data(), std::streamsize(file.size())) || !out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace ww
