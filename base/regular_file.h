// Reading a small file the shell looks at of its own accord (its window state, the desktop's
// user folders, the test build's certificate). Such a file is only ever a convenience, so what
// stands in its place must not stop the shell: the file is opened without blocking (a FIFO would
// wait for a writer for ever), anything but a regular file is refused, and so is a file larger
// than the caller expects.
#pragma once

#include <cstddef>
#include <string>

#include "base/result.h"

namespace tallyhop {

enum class FileLinks {
    refuse,  // the shell's own file: a link in its place is never followed
    follow,  // the user's own configuration, which may well be a link into a dotfiles folder
};

// The whole text of the regular file at `path`, at most `largest` bytes. An error when it is
// missing or unreadable, a symbolic link (with FileLinks::refuse), not a regular file, or larger.
Result<std::string> read_regular_file(const std::string& path, std::size_t largest,
                                      FileLinks links);

}  // namespace tallyhop
