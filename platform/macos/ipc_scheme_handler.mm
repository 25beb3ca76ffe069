#include "platform/macos/ipc_scheme_handler.h"

#import <dispatch/dispatch.h>

#include <algorithm>
#include <memory>

#include "platform/body_stream.h"
#include "platform/harness_environment.h"
#include "platform/macos/cocoa_text.h"
#include "platform/macos/scheme_exchange.h"
#include "platform/macos/scheme_task_table.h"

namespace tallyhop::platform::macos {
namespace {

// The body as HTTPBody gives it, or else from HTTPBodyStream, which is how WebKit passes a fetch
// body to a scheme handler. WebKit's stream holds the body in memory, so reading it here on the
// main thread does not wait on the network.
Result<std::string> body_of(NSURLRequest* request) {
    NSData* body = request.HTTPBody;
    if (body != nil && body.length > 0) {
        // One byte past the limit is enough for the bridge to refuse the body.
        std::size_t length = std::min<std::size_t>(body.length, SchemeRequest::max_body_bytes + 1);
        return std::string(static_cast<const char*>(body.bytes), length);
    }
    NSInputStream* stream = request.HTTPBodyStream;
    if (stream == nil) {
        return std::string();
    }
    [stream open];
    auto read = read_body_stream([stream](char* buffer, std::size_t capacity) -> long {
        return static_cast<long>([stream read:reinterpret_cast<uint8_t*>(buffer)
                                    maxLength:capacity]);
    });
    [stream close];
    return read;
}

Result<SchemeRequest> request_of(NSURLRequest* request) {
    __block std::vector<HttpHeader> headers;
    [request.allHTTPHeaderFields enumerateKeysAndObjectsUsingBlock:^(id name, id value, BOOL*) {
      if ([name isKindOfClass:[NSString class]] && [value isKindOfClass:[NSString class]]) {
          headers.push_back({from_ns(name), from_ns(value)});
      }
    }];
    auto body = TRY(body_of(request));
    return scheme_request(from_ns(request.HTTPMethod), from_ns(request.URL.absoluteString),
                          std::move(headers), std::move(body));
}

// Main thread, once per task, never after WebKit stopped it (SchemeTaskTable sees to that).
void answer(id<WKURLSchemeTask> task, const SchemeResponse& response) {
    const HttpResponseParts parts = http_response_parts(response);
    test_trace(scheme_answer_trace(from_ns(task.request.HTTPMethod), parts));
    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& [name, value] : parts.header_fields) {
        fields[to_ns(name)] = to_ns(value);
    }
    NSHTTPURLResponse* head = [[NSHTTPURLResponse alloc] initWithURL:task.request.URL
                                                          statusCode:parts.status
                                                         HTTPVersion:@"HTTP/1.1"
                                                        headerFields:fields];
    [task didReceiveResponse:head];
    if (!response.body.empty()) {
        [task didReceiveData:[NSData dataWithBytes:response.body.data()
                                            length:response.body.size()]];
    }
    [task didFinish];
}

}  // namespace
}  // namespace tallyhop::platform::macos

using tallyhop::platform::SchemeResponder;
using tallyhop::platform::SchemeResponse;
using TaskTable = tallyhop::platform::macos::SchemeTaskTable<id<WKURLSchemeTask>>;

@implementation TallyhopIpcSchemeHandler {
    tallyhop::platform::macos::IpcRequestHandler _handler;
    std::unique_ptr<TaskTable> _tasks;
}

- (instancetype)initWithHandler:(tallyhop::platform::macos::IpcRequestHandler)handler {
    self = [super init];
    if (self != nil) {
        _handler = std::move(handler);
        _tasks = std::make_unique<TaskTable>(
            [](std::function<void()> task) {
                dispatch_async(dispatch_get_main_queue(), ^{
                  task();
                });
            },
            [](id<WKURLSchemeTask> task, const SchemeResponse& response) {
                tallyhop::platform::macos::answer(task, response);
            });
    }
    return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    SchemeResponder responder = _tasks->start((__bridge const void*)urlSchemeTask, urlSchemeTask);
    if (!_handler) {
        responder(SchemeResponse{500, {{"Content-Type", "text/plain"}}, "no handler"});
        return;
    }
    auto request = tallyhop::platform::macos::request_of(urlSchemeTask.request);
    if (!request) {
        responder(SchemeResponse{400, {{"Content-Type", "text/plain"}}, request.error().message});
        return;
    }
    _handler(std::move(*request), std::move(responder));
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    _tasks->stop((__bridge const void*)urlSchemeTask);
}

@end
