// A function that runs at most once, however often and from whichever threads it is called:
// copies share one flag, and only the first call runs the function. One allocation holds the flag
// and the function, whatever it captures.
#pragma once

#include <atomic>
#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

namespace tallyhop {

template <typename Argument>
class OnceFunction {
public:
    OnceFunction() = default;
    template <typename Function>
    requires(!std::same_as<std::remove_cvref_t<Function>, OnceFunction> &&
             std::invocable<Function&, Argument>)
        OnceFunction(Function function)  // NOLINT(google-explicit-constructor): as std::function
        : m_state(std::make_shared<StateWith<Function>>(std::move(function))) {}

    void operator()(Argument argument) const {
        if (m_state && !m_state->called.exchange(true)) {
            m_state->call(std::move(argument));
        }
    }
    bool called() const { return m_state && m_state->called.load(); }
    explicit operator bool() const { return m_state != nullptr; }

private:
    struct State {
        virtual ~State() = default;
        virtual void call(Argument argument) = 0;
        std::atomic<bool> called{false};
    };
    template <typename Function>
    struct StateWith final : State {
        explicit StateWith(Function f) : function(std::move(f)) {}
        void call(Argument argument) override { function(std::move(argument)); }
        Function function;
    };
    std::shared_ptr<State> m_state;
};

}  // namespace tallyhop
