/*
 * Walks the syntax tree and appends each node's instructions after those already emitted, so
 * concatenation needs no linking. Branch targets are instruction indexes; one that lies ahead is
 * filled in once the code in between exists. Loop marks get registers after those of the groups,
 * and the total is stored for the matcher to allocate. Outgrowing the size bound makes node()
 * return false, which passes up through its callers and ends as nullopt.
 */
#include "url/regex_compiler.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tallyhop::url {
namespace {

using Op = RegexInstruction::Op;

constexpr std::size_t max_program_size = 100000;

class CodeGenerator {
public:
    explicit CodeGenerator(const ParsedRegex& parsed, bool ignore_case) : m_parsed(parsed) {
        m_program.group_count = parsed.group_count;
        m_program.ignore_case = ignore_case;
        // Each group takes two registers, the whole match included: with 2 groups, 0 to 5 are
        // taken and the first loop mark is 6.
        m_next_register = 2 * (parsed.group_count + 1);
    }

    std::optional<RegexProgram> generate() && {
        emit({Op::Save, 0});
        if (!node(m_parsed.root)) {
            return std::nullopt;
        }
        emit({Op::Save, 1});
        emit({Op::Match});
        // node() tests the size only on entry, so what the last nodes and the closing instructions
        // added is tested here.
        if (m_program.instructions.size() > max_program_size) {
            return std::nullopt;
        }
        m_program.register_count = m_next_register;
        return std::move(m_program);
    }

private:
    std::uint32_t here() const { return std::uint32_t(m_program.instructions.size()); }
    std::uint32_t emit(RegexInstruction instruction) {
        m_program.instructions.push_back(std::move(instruction));
        return here() - 1;
    }

    bool node(const RegexNode& n) {
        // Tested at each node so that nested counted repeats stop early: (?:a{1000}){1000} would
        // otherwise emit a million Set instructions.
        if (m_program.instructions.size() > max_program_size) {
            return false;
        }
        switch (n.kind) {
            case RegexNode::Kind::Empty:
                return true;
            case RegexNode::Kind::Set: {
                m_program.sets.push_back(n.set);
                emit({Op::Set, std::uint32_t(m_program.sets.size() - 1)});
                return true;
            }
            case RegexNode::Kind::Assert:
                emit({n.assertion});
                return true;
            case RegexNode::Kind::Concat:
            case RegexNode::Kind::Group:
                for (const RegexNode& child : n.children) {
                    if (!node(child)) {
                        return false;
                    }
                }
                return true;
            case RegexNode::Kind::Capture:
                emit({Op::Save, 2 * n.group});
                if (!node(n.children.front())) {
                    return false;
                }
                emit({Op::Save, 2 * n.group + 1});
                return true;
            case RegexNode::Kind::Alternation:
                return alternation(n);
            case RegexNode::Kind::Repeat:
                return repeat(n);
        }
        return false;
    }

    // For a|b|c the code is split, a, jump, split, b, jump, c. Each split prefers its own
    // alternative and falls back to the next one, so earlier alternatives win.
    bool alternation(const RegexNode& n) {
        std::vector<std::uint32_t> jumps_to_end;
        for (std::size_t i = 0; i < n.children.size(); ++i) {
            bool last = i + 1 == n.children.size();
            std::uint32_t split = last ? 0 : emit({Op::Split});
            if (!last) {
                m_program.instructions[split].x = here();
            }
            if (!node(n.children[i])) {
                return false;
            }
            if (!last) {
                jumps_to_end.push_back(emit({Op::Jump}));
                m_program.instructions[split].y = here();
            }
        }
        for (std::uint32_t jump : jumps_to_end) {
            m_program.instructions[jump].x = here();
        }
        return true;
    }

    // The matcher tries x first, so greediness is only a matter of which target goes there.
    void set_branches(std::uint32_t split, std::uint32_t body, std::uint32_t skip, bool greedy) {
        m_program.instructions[split].x = greedy ? body : skip;
        m_program.instructions[split].y = greedy ? skip : body;
    }

    bool repeat(const RegexNode& n) {
        const RegexNode& body = n.children.front();
        // Required iterations are plain copies without a progress check, so a body that matches
        // the empty string can still meet the minimum.
        for (std::uint32_t i = 0; i < n.min; ++i) {
            if (!node(body)) {
                return false;
            }
        }
        if (n.max == unbounded_repeat) {
            // loop: split(body, exit); mark; body; check progress; jump loop
            std::uint32_t mark = m_next_register++;
            std::uint32_t loop = emit({Op::Split});
            std::uint32_t body_start = emit({Op::Save, mark});
            if (!node(body)) {
                return false;
            }
            // Without this, a body that can match nothing, as in (?:a*)*, could go round forever
            // at one position.
            emit({Op::CheckProgress, mark});
            emit({Op::Jump, 0, loop});
            set_branches(loop, body_start, here(), n.greedy);
            return true;
        }
        // Each optional iteration must consume input, as in ECMAScript.
        std::vector<std::uint32_t> splits;
        for (std::uint32_t i = n.min; i < n.max; ++i) {
            std::uint32_t mark = m_next_register++;
            splits.push_back(emit({Op::Split}));
            // Holds the body's start until the exit is known; the last loop reads it back before
            // set_branches overwrites it.
            m_program.instructions[splits.back()].x = here();
            emit({Op::Save, mark});
            if (!node(body)) {
                return false;
            }
            emit({Op::CheckProgress, mark});
        }
        // All optional copies leave to the same place: in a{1,3}, both splits skip to the end.
        for (std::uint32_t split : splits) {
            set_branches(split, m_program.instructions[split].x, here(), n.greedy);
        }
        return true;
    }

    const ParsedRegex& m_parsed;
    RegexProgram m_program;
    std::uint32_t m_next_register = 0;
};

}  // namespace

std::optional<RegexProgram> compile_regex(const ParsedRegex& parsed, bool ignore_case) {
    return CodeGenerator(parsed, ignore_case).generate();
}

}  // namespace tallyhop::url
