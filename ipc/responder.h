// Delivers a call's single answer back through the transport the call came on. Copyable, callable
// from any thread; only the first answer is delivered, later ones are dropped.
#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "base/once_function.h"
#include "ipc/bridge_call.h"

namespace tallyhop::ipc {

class Responder {
public:
    Responder() = default;
    template <typename DeliverFunction>
    requires(
        !std::same_as<std::remove_cvref_t<DeliverFunction>, Responder> &&
        std::invocable<DeliverFunction&, CallResult>) explicit Responder(DeliverFunction deliver)
        : m_deliver(std::move(deliver)) {}

    void operator()(CallResult result) const { m_deliver(std::move(result)); }
    bool answered() const { return m_deliver.called(); }

private:
    OnceFunction<CallResult> m_deliver;
};

}  // namespace tallyhop::ipc
