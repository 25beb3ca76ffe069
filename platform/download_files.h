// The files of a download, by the rules the shell keeps on every system: each download gets a
// name of its own in the download folder ("report.pdf", then "report (1).pdf", ...), an existing
// file is never replaced, and the data goes to a hidden partial file that takes the final name
// only once the download is complete. Plain POSIX file calls, so the macOS backend (WKDownload)
// uses them as they are.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::platform {

// A file name that is safe to create in a folder: the last path segment of `suggested`, without
// control characters; "download" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// The n-th candidate for `name`: n = 0 is the name itself, then "stem (n).ext".
std::string numbered_download_name(const std::string& name, int n);

// A path in `folder` (created when missing) that no file has: ".<name>.<random>.part", for a
// writer that must create the file itself (WKDownload refuses an existing destination).
Result<std::filesystem::path> reserve_partial_path(const std::filesystem::path& folder,
                                                   const std::string& name);

// Gives the complete `partial` file the first free numbered `name` in `folder`; never replaces a
// file, even one that appeared meanwhile. The partial file is gone afterwards.
Result<std::filesystem::path> publish_download(const std::filesystem::path& partial,
                                               const std::filesystem::path& folder,
                                               const std::string& name);

}  // namespace tallyhop::platform
