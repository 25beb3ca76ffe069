#include "services/core/image_service.h"

#include "ipc/arguments.h"
#include "services/core/image_resource.h"

namespace tallyhop::services {
namespace {

Result<std::shared_ptr<ImageResource>> image_argument(const ipc::Invocation& inv,
                                                      ResourceTable& resources) {
    auto rid = ipc::required_u32(inv, "rid");
    if (!rid) {
        return rid.error();
    }
    return resources.get<ImageResource>(*rid);
}

Result<nlohmann::json> unsupported_format(const ipc::Invocation&) {
    return make_error("unsupported image format: only raw RGBA images (\"new\") are supported");
}

}  // namespace

ImageService::ImageService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks), m_resources(resources) {
    add_command("new", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto rgba = ipc::required_bytes(inv, "rgba");
        if (!rgba) {
            return rgba.error();
        }
        auto width = ipc::required_u32(inv, "width");
        if (!width) {
            return width.error();
        }
        auto height = ipc::required_u32(inv, "height");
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
    add_command("rgba", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto image = image_argument(inv, m_resources);
        return image ? Result<nlohmann::json>((*image)->rgba()) : image.error();
    });
    add_command("size", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto image = image_argument(inv, m_resources);
        if (!image) {
            return image.error();
        }
        return nlohmann::json{{"width", (*image)->width()}, {"height", (*image)->height()}};
    });
}

ResourcesService::ResourcesService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks) {
    add_command("close", [&resources](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto rid = ipc::required_u32(inv, "rid");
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
