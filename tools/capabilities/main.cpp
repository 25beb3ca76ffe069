// tallyhop-capabilities: resolves capability files into the grant tables of a program when it is
// built. `OUTPUT.cpp FILE...` writes the C++ source that defines granted_capabilities();
// `--describe FILE...` prints the tables as JSON. A file that does not fit fails with its path,
// the entry and the reason, and nothing is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/capability_resolution.h"
#include "grant_source.h"
#include "services/opener/opener_scope_entry.h"

namespace {

using namespace tallyhop;

Result<config::Capability> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return make_error(path + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto capability = config::read_capability(text.str());
    if (!capability) {
        return make_error(path + ": " + capability.error().message);
    }
    return capability;
}

// The services that read scope entries, each checking an entry as it will read it.
config::ScopeEntryChecks scope_checks() {
    return {{"opener", [](const nlohmann::json& entry) -> Result<void> {
                 TRY(services::opener::OpenerScopeEntry::from_json(entry));
                 return {};
             }}};
}

Result<config::GrantTables> resolve(const std::vector<std::string>& paths) {
    std::vector<config::Capability> capabilities;
    for (const auto& path : paths) {
        auto capability = TRY(read_file(path));
        capabilities.push_back(std::move(capability));
    }
    auto tables = config::resolve_capabilities(capabilities, config::build_permission_catalogue(),
                                               scope_checks());
    if (!tables) {
        // The message names the capability; say which file holds it.
        for (std::size_t i = 0; i < capabilities.size(); ++i) {
            if (tables.error().message.starts_with("capability \"" + capabilities[i].identifier +
                                                   "\"")) {
                return make_error(paths[i] + ": " + tables.error().message);
            }
        }
    }
    return tables;
}

bool write_if_changed(const std::string& path, const std::string& text) {
    std::ifstream existing(path, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (existing && old.str() == text) {
        return true;  // unchanged: the program is not rebuilt
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: tallyhop-capabilities (OUTPUT.cpp | --describe) [CAPABILITY.json...]\n",
                   stderr);
        return 2;
    }
    std::string target = argv[1];
    std::vector<std::string> paths(argv + 2, argv + argc);
    auto tables = resolve(paths);
    if (!tables) {
        std::fprintf(stderr, "capability error: %s\n", tables.error().message.c_str());
        return 1;
    }
    if (target == "--describe") {
        std::cout << capabilities::describe_grants(*tables).dump(2) << "\n";
        return 0;
    }
    if (!write_if_changed(target, capabilities::grant_source(*tables))) {
        std::fprintf(stderr, "capability error: %s cannot be written\n", target.c_str());
        return 1;
    }
    return 0;
}
