// PNG files of screen pictures (libpng).
#pragma once

#include <string>
#include <vector>

namespace gks::gkeux {

// Writes an 8-bit RGB image, rows from the top, 3 bytes a pixel.
bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// Reads an 8-bit RGB or RGBA PNG into rows of 3 bytes a pixel.
bool read_png(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb);

} // namespace gks::gkeux
