// A request body that arrives as a stream. WebKit hands a fetch body to a scheme handler as
// NSURLRequest.HTTPBodyStream (HTTPBody stays nil), so the handler reads it here, without
// Foundation: the .mm passes the stream's read call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"
#include "platform/platform.h"

namespace tallyhop::platform::macos {

// Fills `buffer` with up to `capacity` bytes and answers how many: 0 at the end of the stream,
// a negative number on an error (NSInputStream's read:maxLength:).
using StreamRead = std::function<long(char* buffer, std::size_t capacity)>;

// The whole body, but never more than `limit` + 1 bytes: one byte past the bound is enough for
// the bridge to refuse the body, as it refuses an HTTPBody that long. An error reading the stream
// is an error here, never a shortened body.
Result<std::string> read_body_stream(const StreamRead& read,
                                     std::size_t limit = SchemeRequest::max_body_bytes);

}  // namespace tallyhop::platform::macos
