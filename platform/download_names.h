// The names downloaded files get in the user's download folder: the last segment of the name the
// site suggests, without control characters, shortened to what the file system holds (the
// extension kept), and numbered ("report (1).pdf") when the name is taken. A free number is
// chosen from one listing of the folder, not by trying names one by one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tallyhop::platform {

// The longest file name, in bytes, of the file systems a download folder is on.
inline constexpr std::size_t longest_file_name = 255;

// A file name that is safe to create in a folder: the last path segment of `suggested`, without
// control characters, at most `max_bytes` long; "download" when nothing is left.
std::string safe_file_name(std::string_view suggested, std::size_t max_bytes = longest_file_name);

// `name` cut to at most `max_bytes` bytes: the part before the extension is shortened (at a
// character boundary), the extension stays.
std::string fit_file_name(std::string_view name, std::size_t max_bytes);

// The n-th candidate for `name`: n = 0 is the name itself, then "stem (n).ext", shortened to
// `max_bytes` keeping the number and the extension.
std::string numbered_name(std::string_view name, int n, std::size_t max_bytes = longest_file_name);

// The first candidate for `name` that is not in `taken` (the folder's names, listed once).
std::string free_name(std::string_view name, const std::unordered_set<std::string>& taken,
                      std::size_t max_bytes = longest_file_name);

// The mkstemps() pattern of the hidden file a download is written to until it is complete:
// ".<name>.XXXXXX.part", within `max_bytes`. The six X and ".part" are the pattern's tail.
std::string partial_file_pattern(std::string_view name, std::size_t max_bytes = longest_file_name);
inline constexpr int partial_file_suffix_length = 5;  // ".part"

}  // namespace tallyhop::platform
