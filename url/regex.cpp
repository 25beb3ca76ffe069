/*
 * Turns a pattern into a program in two stages, parsing and then compiling, and hands that program
 * to the matcher on each run.
 */
#include "url/regex.h"

#include "url/regex_compiler.h"
#include "url/regex_matcher.h"
#include "url/regex_parser.h"

namespace tallyhop::url {

Result<Regex> Regex::compile(std::string_view pattern, bool ignore_case) {
    auto parsed = parse_regex(pattern, ignore_case);
    if (!parsed) {
        return make_error("invalid regular expression: " + std::string(pattern));
    }
    // ignore_case must reach both stages, since run takes no such flag and cannot apply it later.
    auto program = compile_regex(*parsed, ignore_case);
    if (!program) {
        return make_error("regular expression too large: " + std::string(pattern));
    }
    return Regex(std::move(*program));
}

Regex::Outcome Regex::run(std::string_view input,
                          std::vector<std::optional<std::string_view>>* groups,
                          std::size_t step_budget) const {
    return run_regex_program(m_program, input, groups, step_budget);
}

}  // namespace tallyhop::url
