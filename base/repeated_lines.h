// Keeps a page that fails the same way again and again from flooding standard error: of the lines
// about one subject (an address), at most one is written per period; the ones held back are
// counted and the count is written once the period is over. Lines about new subjects are limited
// per period too, so many different subjects cannot flood it either.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tallyhop {

struct RepeatedLineLimits {
    std::chrono::milliseconds period{60000};
    // Lines written per period, over all subjects.
    std::size_t lines_per_period = 20;
};

class RepeatedLines {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `kind` names what the lines say, for the count lines: "could not load" gives
    // "tallyhop: could not load ADDRESS: 12 more times within a minute", and for the lines about
    // new subjects held back "tallyhop: could not load 30 more addresses within a minute; not
    // listed".
    explicit RepeatedLines(std::string kind, RepeatedLineLimits limits = {},
                           Clock clock = std::chrono::steady_clock::now);

    // The lines to write now for one more `line` about `subject` (already fit for a line, see
    // diagnostic_text.h): the counts of subjects whose period is over, then `line` itself unless
    // it is held back.
    std::vector<std::string> add(std::string_view subject, std::string line);

    // The counts of subjects whose period is over, for a caller that looks now and then.
    std::vector<std::string> due();

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Subject {
        std::string name;
        TimePoint written;
        std::size_t held_back = 0;
    };
    using SubjectList = std::list<Subject>;

    void close_periods(TimePoint now, std::vector<std::string>& out);
    std::string count_line(std::string_view subject, std::size_t count) const;
    std::string period_text() const;

    std::string m_kind;
    RepeatedLineLimits m_limits;
    Clock m_clock;
    // Subjects with a line written within the period, oldest first, so that closing takes from
    // the front; at most lines_per_period of them.
    SubjectList m_subjects;
    std::map<std::string, SubjectList::iterator, std::less<>> m_by_name;
    // Lines about new subjects held back because the period's lines were used up.
    std::size_t m_others_held_back = 0;
    TimePoint m_others_since{};
};

}  // namespace tallyhop
