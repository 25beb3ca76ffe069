// When the window loads the site again after a failed load: 5 s after the first failure, then
// twice as long after each further one, at most a minute apart; a successful load starts over.
#pragma once

namespace tallyhop::platform {

class RetrySchedule {
public:
    static constexpr unsigned first_delay_seconds = 5;
    static constexpr unsigned longest_delay_seconds = 60;

    // The pause before the next attempt; each call is one more failure.
    unsigned next_delay_seconds();
    void start_over() { m_last_delay_seconds = 0; }

private:
    unsigned m_last_delay_seconds = 0;
};

}  // namespace tallyhop::platform
