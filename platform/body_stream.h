// A request body that arrives as a stream of unknown length: WebKitGTK hands a scheme handler a
// GInputStream, WKWebView an NSInputStream (its HTTPBody stays nil for a fetch body). Each backend
// passes its stream's read call.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.h"
#include "platform/platform.h"

namespace tallyhop::platform {

// Fills `buffer` with up to `capacity` bytes and answers how many: 0 at the end of the stream,
// a negative number on an error (the convention of g_input_stream_read and of NSInputStream's
// read:maxLength:).
using StreamRead = std::function<long(char* buffer, std::size_t capacity)>;

// The whole body, but never more than `limit` + 1 bytes: one byte past the bound is enough for
// the bridge to refuse the body, as it refuses a whole body that long. An error reading the stream
// is an error here, never a shortened body.
Result<std::string> read_body_stream(const StreamRead& read,
                                     std::size_t limit = SchemeRequest::max_body_bytes);

}  // namespace tallyhop::platform
