// Delivers a call's single answer back through the transport the call came on. Copyable, callable
// from any thread; only the first answer is delivered, later ones are dropped.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "ipc/bridge_call.h"

namespace tallyhop::ipc {

class Responder {
public:
    using Deliver = std::function<void(CallResult)>;

    Responder() = default;
    explicit Responder(Deliver deliver) : m_state(std::make_shared<State>(std::move(deliver))) {}

    void operator()(CallResult result) const {
        if (m_state && !m_state->answered.exchange(true)) {
            m_state->deliver(std::move(result));
        }
    }
    bool answered() const { return m_state && m_state->answered.load(); }

private:
    struct State {
        explicit State(Deliver d) : deliver(std::move(d)) {}
        Deliver deliver;
        std::atomic<bool> answered{false};
    };
    std::shared_ptr<State> m_state;
};

}  // namespace tallyhop::ipc
