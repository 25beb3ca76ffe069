// An owner of one GObject reference, released when the owner goes away.
#pragma once

#include <glib-object.h>

#include <utility>

namespace tallyhop::platform::gtk {

template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    ~GObjectPtr() { reset(); }

    // Takes over a reference the caller owns (a floating reference is sunk first).
    static GObjectPtr adopt(T* object) {
        GObjectPtr owner;
        if (object != nullptr && g_object_is_floating(object)) {
            g_object_ref_sink(object);
        }
        owner.m_object = object;
        return owner;
    }
    // Adds a reference of its own to an object someone else owns.
    static GObjectPtr retain(T* object) {
        GObjectPtr owner;
        owner.m_object = object != nullptr ? static_cast<T*>(g_object_ref_sink(object)) : nullptr;
        return owner;
    }

    GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset() {
        if (m_object != nullptr) {
            g_object_unref(std::exchange(m_object, nullptr));
        }
    }

private:
    T* m_object = nullptr;
};

}  // namespace tallyhop::platform::gtk
