// PNG writing and reading through libpng's simplified interface.
#include "graphics/gkeux_png.hpp"

#include <png.h>

#include <cstring>

namespace gks::gkeux {

bool write_png(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb)
{
    // The buffer must hold exactly 3 bytes per pixel; a 2 by 2 image needs 12 bytes, and any other
    // size is refused.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) return false;
    png_image img;
    // libpng's simplified interface requires the structure to be zeroed before the version is set.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGB;
    // The row stride is width * 3 bytes, with rows in buffer order from the top.
    const int ok = png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), width * 3, nullptr);
    png_image_free(&img);
    return ok != 0;
}

bool read_png(const std::string& path, int& width, int& height, std::vector<unsigned char>& rgb)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Setting the format after the header is read asks libpng to convert whatever the file holds
    // into 3 bytes per pixel.
    img.format = PNG_FORMAT_RGB;
    width = static_cast<int>(img.width);
    height = static_cast<int>(img.height);
    // The size is taken after the format is set, so the buffer fits the RGB output.
    rgb.assign(PNG_IMAGE_SIZE(img), 0);
    const int ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr);
    png_image_free(&img);
    return ok != 0;
}

} // namespace gks::gkeux
