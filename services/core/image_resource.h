// An image that a page created: 8-bit RGBA pixels, straight alpha, rows top to bottom.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "services/resource_table.h"

namespace tallyhop::services {

class ImageResource : public Resource {
public:
    // The pixels must be exactly width * height * 4 bytes.
    static Result<ImageResource> create(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                        std::uint32_t height);

    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }

private:
    ImageResource(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
        : m_rgba(std::move(rgba)), m_width(width), m_height(height) {}

    std::vector<std::uint8_t> m_rgba;
    std::uint32_t m_width;
    std::uint32_t m_height;
};

}  // namespace tallyhop::services
