#include "services/core/image_service.h"

#include "bridge/command_arguments.h"
#include "services/core/image_resource.h"
#include "services/core/typed_arguments.h"

namespace tallyhop::services {
namespace {

Result<std::shared_ptr<ImageResource>> image_argument(const Invocation& inv,
                                                      ResourceTable& resources) {
    auto rid = required_u32(inv, "rid");
    if (!rid) {
        return rid.error();
    }
    return resources.get<ImageResource>(*rid);
}

Result<nlohmann::json> unsupported_format(const Invocation&) {
    return make_error("unsupported image format: only raw RGBA images (\"new\") are supported");
}

}  // namespace

ImageService::ImageService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks), m_resources(resources) {
    add_command("new", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto rgba = bridge::required<std::vector<std::uint8_t>>(inv, "rgba");
        if (!rgba) {
            return rgba.error();
        }
        auto width = required_u32(inv, "width");
        if (!width) {
            return width.error();
        }
        auto height = required_u32(inv, "height");
        if (!height) {
            return height.error();
        }
        auto image = ImageResource::create(std::move(rgba).value(), *width, *height);
        if (!image) {
            return image.error();
        }
        return nlohmann::json(
            m_resources.add(std::make_shared<ImageResource>(std::move(image).value())));
    });
    add_command("from_bytes", unsupported_format);
    add_command("from_path", unsupported_format);
    add_command("rgba", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto image = image_argument(inv, m_resources);
        return image ? Result<nlohmann::json>((*image)->rgba()) : image.error();
    });
    add_command("size", [this](const Invocation& inv) -> Result<nlohmann::json> {
        auto image = image_argument(inv, m_resources);
        if (!image) {
            return image.error();
        }
        return nlohmann::json{{"width", (*image)->width()}, {"height", (*image)->height()}};
    });
}

ResourcesService::ResourcesService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks) {
    add_command("close", [&resources](const Invocation& inv) -> Result<nlohmann::json> {
        auto rid = required_u32(inv, "rid");
        if (!rid) {
            return rid.error();
        }
        if (auto closed = resources.close(*rid); !closed) {
            return closed.error();
        }
        return nlohmann::json(nullptr);
    });
}

}  // namespace tallyhop::services
