/*
 * Checks pixel data against its dimensions; with the constructor private, create is how callers
 * obtain an image.
 */
#include "services/core/image_resource.h"

#include <string>

namespace tallyhop::services {

Result<ImageResource> ImageResource::create(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                            std::uint32_t height) {
    // Widened before multiplying: 32768 x 32768 x 4 is 4294967296, which would wrap to 0 in 32
    // bits.
    const std::uint64_t expected = std::uint64_t{width} * height * 4;
    if (rgba.size() != expected) {
        return make_error("image data has " + std::to_string(rgba.size()) + " bytes, expected " +
                          std::to_string(expected) + " for " + std::to_string(width) + "x" +
                          std::to_string(height) + " RGBA");
    }
    return ImageResource(std::move(rgba), width, height);
}

}  // namespace tallyhop::services
