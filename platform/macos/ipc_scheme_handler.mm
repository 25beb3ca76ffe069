#include "platform/macos/ipc_scheme_handler.h"

#import <dispatch/dispatch.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "platform/macos/cocoa_text.h"
#include "platform/macos/scheme_exchange.h"

namespace tallyhop::platform::macos {
namespace {

// One started task. `answered` is set by the first responder call, on any thread; everything
// else is read and written on the main thread only.
struct PendingTask {
    id<WKURLSchemeTask> task;
    bool stopped = false;
    std::atomic<bool> answered{false};
};

SchemeRequest request_of(NSURLRequest* request) {
    __block std::vector<HttpHeader> headers;
    [request.allHTTPHeaderFields enumerateKeysAndObjectsUsingBlock:^(id name, id value, BOOL*) {
      if ([name isKindOfClass:[NSString class]] && [value isKindOfClass:[NSString class]]) {
          headers.push_back({from_ns(name), from_ns(value)});
      }
    }];
    NSData* body = request.HTTPBody;
    std::string bytes;
    if (body != nil && body.length > 0) {
        // One byte past the limit is enough for the bridge to refuse the body.
        std::size_t length = std::min<std::size_t>(body.length, SchemeRequest::max_body_bytes + 1);
        bytes.assign(static_cast<const char*>(body.bytes), length);
    }
    return scheme_request(from_ns(request.HTTPMethod), from_ns(request.URL.absoluteString),
                          std::move(headers), std::move(bytes));
}

void finish(PendingTask& pending, const SchemeResponse& response) {
    if (pending.stopped || pending.task == nil) {
        return;
    }
    const HttpResponseParts parts = http_response_parts(response);
    NSMutableDictionary<NSString*, NSString*>* fields = [NSMutableDictionary dictionary];
    for (const auto& [name, value] : parts.header_fields) {
        fields[to_ns(name)] = to_ns(value);
    }
    NSHTTPURLResponse* answer = [[NSHTTPURLResponse alloc] initWithURL:pending.task.request.URL
                                                            statusCode:parts.status
                                                           HTTPVersion:@"HTTP/1.1"
                                                          headerFields:fields];
    id<WKURLSchemeTask> task = pending.task;
    pending.task = nil;
    [task didReceiveResponse:answer];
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
using tallyhop::platform::macos::PendingTask;

@interface TallyhopIpcSchemeHandler ()
- (void)forgetTask:(const void*)key pending:(PendingTask*)pending;
@end

@implementation TallyhopIpcSchemeHandler {
    tallyhop::platform::macos::IpcRequestHandler _handler;
    // The tasks started and not yet finished or stopped, by task identity. Main thread only.
    std::unordered_map<const void*, std::shared_ptr<PendingTask>> _tasks;
}

- (instancetype)initWithHandler:(tallyhop::platform::macos::IpcRequestHandler)handler {
    self = [super init];
    if (self != nil) {
        _handler = std::move(handler);
    }
    return self;
}

- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    auto pending = std::make_shared<PendingTask>();
    pending->task = urlSchemeTask;
    const void* key = (__bridge const void*)urlSchemeTask;
    _tasks[key] = pending;

    __weak TallyhopIpcSchemeHandler* weakSelf = self;
    SchemeResponder responder = [pending, weakSelf, key](SchemeResponse response) {
        if (pending->answered.exchange(true)) {
            return;
        }
        auto answer = std::make_shared<SchemeResponse>(std::move(response));
        dispatch_async(dispatch_get_main_queue(), ^{
          tallyhop::platform::macos::finish(*pending, *answer);
          [weakSelf forgetTask:key pending:pending.get()];
        });
    };
    if (!_handler) {
        responder(SchemeResponse{500, {{"Content-Type", "text/plain"}}, "no handler"});
        return;
    }
    _handler(tallyhop::platform::macos::request_of(urlSchemeTask.request), std::move(responder));
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask {
    auto found = _tasks.find((__bridge const void*)urlSchemeTask);
    if (found == _tasks.end()) {
        return;
    }
    found->second->stopped = true;
    found->second->task = nil;
    _tasks.erase(found);
}

// A finished task leaves the table, unless its key was already reused by a newer task.
- (void)forgetTask:(const void*)key pending:(PendingTask*)pending {
    auto found = _tasks.find(key);
    if (found != _tasks.end() && found->second.get() == pending) {
        _tasks.erase(found);
    }
}

@end
