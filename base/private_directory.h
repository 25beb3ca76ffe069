// Folders that only their owner may enter: the shell keeps cookies and other web data in them.
#pragma once

#include <string>

#include "base/result.h"

namespace tallyhop {

// Makes `path` (absolute) a private folder: created with mode 0700 when missing, together with any
// missing parent (also 0700); set to 0700 when it exists. Inside it, group and other permission
// bits are removed from every file and folder, without following symbolic links; a file with
// more than one hard link, or an entry that cannot be changed, is left alone, as the folder
// itself already keeps other users out.
// An error when the folder cannot be created or made private, or is not a folder; also when it
// is a symbolic link (to anywhere), which is never followed: the caller refuses to start rather
// than change what the link points to.
Result<void> make_private_directory(const std::string& path);

}  // namespace tallyhop
