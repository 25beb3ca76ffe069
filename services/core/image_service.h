// The "image" and "resources" services over the shared resource table.
#pragma once

#include "services/command_service.h"
#include "services/resource_table.h"

namespace tallyhop::services {

// "new" ({rgba, width, height}) -> rid; "from_bytes" and "from_path" -> "unsupported image format"
// (no decoder in the core); "rgba" ({rid}) -> byte array; "size" ({rid}) -> {width, height}.
class ImageService : public CommandService {
public:
    ImageService(TaskRunner& tasks, ResourceTable& resources);
    std::string_view name() const override { return "image"; }

private:
    ResourceTable& m_resources;
};

// "close" ({rid}) -> null.
class ResourcesService : public CommandService {
public:
    ResourcesService(TaskRunner& tasks, ResourceTable& resources);
    std::string_view name() const override { return "resources"; }
};

}  // namespace tallyhop::services
