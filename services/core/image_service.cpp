/*
 * Keeps page images in the shared resource table and answers for them by rid. "new" puts an image
 * in, "rgba" and "size" look it up and read it, and "close" of the resources service releases any
 * kind of resource by the same number.
 */
#include "services/core/image_service.h"

#include "ipc/arguments.h"
#include "services/core/image_resource.h"

namespace tallyhop::services {
namespace {

// The shared pointer keeps the image alive while a command reads it, even if its rid is closed in
// the meantime.
Result<std::shared_ptr<ImageResource>> image_argument(const ipc::Invocation& inv,
                                                      ResourceTable& resources) {
    auto rid = TRY(ipc::required_u32(inv, "rid"));
    return resources.get<ImageResource>(rid);
}

Result<nlohmann::json> unsupported_format(const ipc::Invocation&) {
    return make_error("unsupported image format: only raw RGBA images (\"new\") are supported");
}

}  // namespace

ImageService::ImageService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks), m_resources(resources) {
    add_command("new", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto rgba = TRY(ipc::required_bytes(inv, "rgba"));
        auto width = TRY(ipc::required_u32(inv, "width"));
        auto height = TRY(ipc::required_u32(inv, "height"));
        // A byte count that does not fit the size stops here, before anything enters the table: 2
        // x 1 pixels need exactly 8 bytes.
        auto image = TRY(ImageResource::create(std::move(rgba), width, height));
        return nlohmann::json(m_resources.add(std::make_shared<ImageResource>(std::move(image))));
    });
    add_command("from_bytes", unsupported_format);
    add_command("from_path", unsupported_format);
    add_command("rgba", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto image = TRY(image_argument(inv, m_resources));
        // The vector becomes a JSON array with one number per byte, so a 2 x 2 image yields 16
        // numbers.
        return nlohmann::json(image->rgba());
    });
    add_command("size", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto image = TRY(image_argument(inv, m_resources));
        return nlohmann::json{{"width", image->width()}, {"height", image->height()}};
    });
}

ResourcesService::ResourcesService(TaskRunner& tasks, ResourceTable& resources)
    : CommandService(tasks) {
    // Captures the table itself by reference, as this class has no member for it; the table must
    // outlive the service.
    add_command("close", [&resources](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto rid = TRY(ipc::required_u32(inv, "rid"));
        TRY(resources.close(rid));
        return nlohmann::json(nullptr);
    });
}

}  // namespace tallyhop::services
