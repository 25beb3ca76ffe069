// Delivers a call's single answer back through the transport the call came on. Copyable, callable
// from any thread; only the first answer is delivered, later ones are dropped.
#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "ipc/bridge_call.h"

namespace tallyhop::ipc {

class Responder {
public:
    using Deliver = std::function<void(CallResult)>;

    Responder() = default;
    // One allocation holds the flag and the delivering function, whatever it captures.
    template <typename DeliverFunction>
    requires(
        !std::same_as<std::remove_cvref_t<DeliverFunction>, Responder> &&
        std::invocable<DeliverFunction&, CallResult>) explicit Responder(DeliverFunction deliver)
        : m_state(std::make_shared<StateWith<DeliverFunction>>(std::move(deliver))) {}

    void operator()(CallResult result) const {
        if (m_state && !m_state->answered.exchange(true)) {
            m_state->deliver(std::move(result));
        }
    }
    bool answered() const { return m_state && m_state->answered.load(); }

private:
    struct State {
        virtual ~State() = default;
        virtual void deliver(CallResult result) = 0;
        std::atomic<bool> answered{false};
    };
    template <typename DeliverFunction>
    struct StateWith final : State {
        explicit StateWith(DeliverFunction d) : function(std::move(d)) {}
        void deliver(CallResult result) override { function(std::move(result)); }
        DeliverFunction function;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace tallyhop::ipc
