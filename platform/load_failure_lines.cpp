/*
 * Formats a failed load as one line and hands it to the repeat limiter under the address as
 * displayed, so failures of one address with different reasons share a key.
 */
#include "platform/load_failure_lines.h"

#include "base/diagnostic_text.h"

namespace tallyhop::platform {

std::vector<std::string> LoadFailureLines::failed(std::string_view address,
                                                  std::string_view reason) {
    std::string shown = diagnostic_address(address);
    std::string line = "tallyhop: could not load " + shown + ": " +
                       diagnostic_text(reason, max_diagnostic_text_bytes);
    return m_lines.add(shown, std::move(line));
}

}  // namespace tallyhop::platform
