#pragma once
// Writes 8-bit RGB pictures as PNG files (zlib-compressed, no filtering), for
// screenshots.
#include <string>
#include <vector>

namespace ww {

// `rgb` holds width x height pixels, rows from the top. False, with the
// reason in `error`, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
              std::string& error);

}  // namespace ww
