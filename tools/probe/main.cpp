/*
 * Runs the subcommand named by the first argument and returns its handler's status as the exit
 * status. The table it looks in is filled before main starts, by the constructors of static
 * Subcommand objects. A missing or unknown name prints the table as usage text and returns 2.
 */
#include <cstdio>
#include <map>
#include <string>

#include "probe.h"

namespace tallyhop::probe {
namespace {

struct Entry {
    std::string usage;
    Handler handler;
};

std::map<std::string, Entry, std::less<>>& subcommands() {
    // A local static is built on first use. Static objects in different files are initialized in
    // no fixed order, so a namespace-scope map might not exist yet when the first Subcommand
    // registers.
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

int print_usage() {
    std::fputs("usage: shell-probe SUBCOMMAND [ARGUMENTS]\n", stderr);
    for (const auto& [name, entry] : subcommands()) {
        std::fprintf(stderr, "  shell-probe %s %s\n", name.c_str(), entry.usage.c_str());
    }
    return 2;
}

}  // namespace

Subcommand::Subcommand(std::string_view name, std::string_view usage, Handler handler) {
    // emplace leaves an existing entry alone, so of two registrations with the same name the first
    // one to run stays.
    subcommands().emplace(std::string(name), Entry{std::string(usage), handler});
}

}  // namespace tallyhop::probe

int main(int argc, char** argv) {
    using namespace tallyhop::probe;
    if (argc < 2) {
        return print_usage();
    }
    auto found = subcommands().find(std::string_view(argv[1]));
    if (found == subcommands().end()) {
        return print_usage();
    }
    Arguments arguments(argv + 2, argv + argc);
    return found->second.handler(arguments);
}
