/*
 * Shares ownership of resources in a map under one mutex: add hands out the id by which find, and
 * through it get, and close look a resource up.
 */
#include "services/resource_table.h"

namespace tallyhop::services {

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
    std::lock_guard lock(m_mutex);
    const ResourceId rid = m_next++;
    m_resources.emplace(rid, std::move(resource));
    return rid;
}

Result<void> ResourceTable::close(ResourceId rid) {
    // Being declared before the lock, it outlives it, so a resource's destructor may use this
    // table without deadlock.
    std::shared_ptr<Resource> released;  // destroyed outside the lock
    std::lock_guard lock(m_mutex);
    auto found = m_resources.find(rid);
    if (found == m_resources.end()) {
        return make_error(unknown_message(rid));
    }
    released = std::move(found->second);
    m_resources.erase(found);
    return {};
}

std::size_t ResourceTable::size() const {
    std::lock_guard lock(m_mutex);
    return m_resources.size();
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId rid) const {
    std::lock_guard lock(m_mutex);
    auto found = m_resources.find(rid);
    // The returned copy keeps the resource alive for the caller even if another thread closes the
    // id meanwhile.
    return found == m_resources.end() ? nullptr : found->second;
}

std::string ResourceTable::unknown_message(ResourceId rid) {
    return "resource id " + std::to_string(rid) + " is invalid";
}

}  // namespace tallyhop::services
