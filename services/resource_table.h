// Objects that pages create through the services (images, menus, menu items), referred to by
// numeric resource ids. Thread-safe; ids are never reused within a run.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/result.h"

namespace tallyhop::services {

using ResourceId = std::uint32_t;

class Resource {
public:
    virtual ~Resource() = default;
};

class ResourceTable {
public:
    ResourceId add(std::shared_ptr<Resource> resource);

    // The resource under `rid` if it exists and is a T.
    template <typename T>
    Result<std::shared_ptr<T>> get(ResourceId rid) const {
        auto resource = find(rid);
        if (!resource) {
            return make_error(unknown_message(rid));
        }
        auto typed = std::dynamic_pointer_cast<T>(resource);
        if (!typed) {
            return make_error("resource id " + std::to_string(rid) + " has another type");
        }
        return typed;
    }

    // Releases the resource; an unknown id is an error.
    Result<void> close(ResourceId rid);
    std::size_t size() const;

private:
    std::shared_ptr<Resource> find(ResourceId rid) const;
    static std::string unknown_message(ResourceId rid);

    mutable std::mutex m_mutex;
    ResourceId m_next = 1;
    std::map<ResourceId, std::shared_ptr<Resource>> m_resources;
};

}  // namespace tallyhop::services
