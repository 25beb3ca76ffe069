// Files compiled into the program, by path. The shipped program embeds none: its front end is
// remote.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tallyhop::config {

class EmbeddedFiles {
public:
    using Table = std::map<std::string, std::span<const std::uint8_t>, std::less<>>;

    EmbeddedFiles() = default;
    explicit EmbeddedFiles(Table files) : m_files(std::move(files)) {}

    // The file's bytes, or null when no such file is embedded.
    const std::span<const std::uint8_t>* find(std::string_view path) const {
        auto found = m_files.find(path);
        return found == m_files.end() ? nullptr : &found->second;
    }
    bool empty() const { return m_files.empty(); }
    std::size_t size() const { return m_files.size(); }

private:
    Table m_files;
};

}  // namespace tallyhop::config
