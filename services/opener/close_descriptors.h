// Closes every descriptor from `first` up, in a child after fork (async-signal-safe): the
// processes the shell leaves running must hold none of its connections open.
#pragma once

namespace tallyhop::services::opener {

// `limit` is the descriptor limit read before the fork, for systems that cannot close a range.
void close_descriptors_from(int first, int limit);

}  // namespace tallyhop::services::opener
