// Conversions between std::string (UTF-8) and NSString for the macOS backend's .mm files.
#pragma once

#import <Foundation/Foundation.h>

#include <string>
#include <string_view>

namespace tallyhop::platform::macos {

inline NSString* to_ns(std::string_view text) {
    NSString* converted = [[NSString alloc] initWithBytes:text.data()
                                                   length:text.size()
                                                 encoding:NSUTF8StringEncoding];
    return converted != nil ? converted : @"";
}

inline std::string from_ns(NSString* text) {
    if (text == nil) {
        return {};
    }
    const char* bytes = [text UTF8String];
    return bytes != nullptr ? std::string(bytes) : std::string();
}

}  // namespace tallyhop::platform::macos
