// shell-probe: checks of the shell's decisions from outside the test suite. Each subcommand lives
// in a file of its own and registers itself with a static Subcommand object.
#pragma once

#include <string_view>
#include <vector>

namespace tallyhop::probe {

using Arguments = std::vector<std::string_view>;
// Prints its result to standard output and returns the process exit status.
using Handler = int (*)(const Arguments& arguments);

struct Subcommand {
    Subcommand(std::string_view name, std::string_view usage, Handler handler);
};

}  // namespace tallyhop::probe
