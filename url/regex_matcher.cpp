/*
 * Makes a single attempt from position 0: it does not search at later positions, and a match may
 * end before the input does. The state is an instruction index, a position and the registers. One
 * stack holds both untried branches and overwritten register values, so popping it rewinds to the
 * latest choice. An instruction that fails clears ok, which leads into the backtracking loop.
 */
#include "url/regex_matcher.h"

#include <limits>

#include "base/text.h"
#include "url/code_points.h"
#include "url/regex_case_folding.h"

namespace tallyhop::url {
namespace {

using Op = RegexInstruction::Op;

bool is_word_byte(std::string_view input, std::size_t pos) {
    // The end of the input counts as a non-word position, so "ab" has a word boundary at 2.
    if (pos >= input.size()) {
        return false;
    }
    char c = input[pos];
    return is_ascii_alphanumeric(c) || c == '_';
}

}  // namespace

Regex::Outcome run_regex_program(const RegexProgram& program, std::string_view input,
                                 std::vector<std::optional<std::string_view>>* groups,
                                 std::size_t step_budget) {
    using Outcome = Regex::Outcome;
    constexpr std::size_t unset = std::numeric_limits<std::size_t>::max();
    struct Frame {
        std::uint32_t pc;
        std::uint32_t slot;  // branch_slot: a backtrack point; otherwise a register to restore
        std::size_t value;   // position to resume at, or the register's old value
    };
    constexpr std::uint32_t branch_slot = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::size_t> registers(program.register_count, unset);
    std::vector<Frame> stack;
    // Longer input earns more steps: a step_budget of 1000 with 20 bytes allows 3000 instructions
    // before gave_up. This bounds the stack too, as an instruction pushes at most one frame.
    std::size_t budget = step_budget + 100 * input.size();
    std::uint32_t pc = 0;
    std::size_t pos = 0;
    while (true) {
        if (budget-- == 0) {
            return Outcome::gave_up;
        }
        const RegexInstruction& instruction = program.instructions[pc];
        bool ok = true;
        switch (instruction.op) {
            case Op::Set: {
                ok = pos < input.size();
                if (!ok) {
                    break;
                }
                std::size_t next = pos;
                char32_t c = next_code_point(input, next);
                ok = program.sets[instruction.value].contains(program.ignore_case ? case_fold(c)
                                                                                  : c);
                if (ok) {
                    pos = next, ++pc;
                }
                break;
            }
            case Op::Split:
                // Keeps y and the current position for later, then goes on at x.
                stack.push_back({instruction.y, branch_slot, pos});
                pc = instruction.x;
                break;
            case Op::Jump:
                pc = instruction.x;
                break;
            case Op::Save:
                // The old value must be stacked before it is overwritten. It may be unset, so
                // undoing an abandoned branch also forgets the groups it captured.
                stack.push_back({0, instruction.value, registers[instruction.value]});
                registers[instruction.value] = pos;
                ++pc;
                break;
            case Op::CheckProgress:
                ok = registers[instruction.value] != pos;
                ++pc;
                break;
            case Op::AssertStart:
                ok = pos == 0, ++pc;
                break;
            case Op::AssertEnd:
                ok = pos == input.size(), ++pc;
                break;
            case Op::WordBoundary:
            case Op::NotWordBoundary: {
                bool boundary =
                    (pos > 0 && is_word_byte(input, pos - 1)) != is_word_byte(input, pos);
                ok = boundary == (instruction.op == Op::WordBoundary);
                ++pc;
                break;
            }
            case Op::Match:
                if (groups) {
                    // Group 1 goes to element 0, from registers 2 and 3; the whole match is not
                    // reported. Groups that took no part stay nullopt. The views point into input,
                    // which must outlive them.
                    groups->assign(program.group_count, std::nullopt);
                    for (std::size_t g = 1; g <= program.group_count; ++g) {
                        std::size_t start = registers[2 * g];
                        std::size_t end = registers[2 * g + 1];
                        if (start != unset && end != unset && end >= start) {
                            (*groups)[g - 1] = input.substr(start, end - start);
                        }
                    }
                }
                return Outcome::match;
        }
        if (ok) {
            continue;
        }
        // Backtrack: undo register writes down to the latest branch point.
        while (true) {
            if (stack.empty()) {
                // No untried branch is left. As with gave_up, groups has not been touched.
                return Outcome::no_match;
            }
            Frame frame = stack.back();
            stack.pop_back();
            if (frame.slot == branch_slot) {
                pc = frame.pc;
                pos = frame.value;
                break;
            }
            registers[frame.slot] = frame.value;
        }
    }
}

}  // namespace tallyhop::url
