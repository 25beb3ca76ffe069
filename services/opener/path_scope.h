// The path half of the opener's scope: turning path entries into patterns, and resolving the path
// a page asks to open before it is matched.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/glob.h"
#include "base/result.h"
#include "services/base_directory.h"

namespace tallyhop::services::opener {

// Splits into components and joins them again: repeated separators and "." components go, a
// leading "/" stays.
std::string rejoin_components(std::string_view path);

// Replaces a leading base-directory variable ("$APPDATA/x") by the directory. Nothing when the
// directory cannot be determined: such an entry grants nothing. Other first components are kept.
std::optional<std::string> expand_directory_variable(std::string_view path,
                                                     const DirectoryEnvironment& environment);

// The entry path as written (rejoined) and, when part of it exists on disk, with that part in its
// canonical form. A path that does not compile as a pattern is an error.
Result<std::vector<PathPattern>> scope_path_patterns(std::string_view path);

// The requested path as it is matched: a symbolic link replaced by its target, an existing path by
// its canonical form, then rejoined. Nothing when the link or the canonical form cannot be read.
std::optional<std::string> resolve_requested_path(std::string_view path);

// Whether the file system that holds `path` tells names apart by case. The deepest existing part
// of `path` whose name has a letter is looked up again with the case of that name swapped: the
// same file found means case is ignored. Nothing to look up counts as case-sensitive.
bool names_are_case_sensitive(std::string_view path);

}  // namespace tallyhop::services::opener
