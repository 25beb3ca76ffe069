// The files of a download for a writer that creates its file itself (WKDownload on macOS): a
// hidden partial path that no file has, and the move of the complete file to a name of its own
// in the download folder, never replacing a file. The names follow download_names.h. Plain POSIX
// file calls.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"

namespace tallyhop::platform {

// A path in `folder` (created when missing) that no file has: ".<name>.part.<random>", for a
// writer that must create the file itself (WKDownload refuses an existing destination).
Result<std::filesystem::path> reserve_partial_path(const std::filesystem::path& folder,
                                                   const std::string& name);

// Gives the complete `partial` file the first free numbered `name` (a safe_file_name) in `folder`;
// never replaces a file, even one that appeared meanwhile. The partial file is gone afterwards.
Result<std::filesystem::path> publish_download(const std::filesystem::path& partial,
                                               const std::filesystem::path& folder,
                                               const std::string& name);

}  // namespace tallyhop::platform
