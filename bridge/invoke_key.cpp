#include "bridge/invoke_key.h"

#include "base/entropy.h"
#include "base/z85.h"

namespace tallyhop::bridge {

Result<InvokeKey> InvokeKey::generate() {
    auto bytes = TRY(entropy_bytes<16>());
    auto text = TRY(z85_encode(bytes));
    return InvokeKey(std::move(text));
}

InvokeKey InvokeKey::from_text(std::string text) {
    return InvokeKey(std::move(text));
}

bool InvokeKey::matches(std::string_view presented) const {
    if (presented.size() != m_text.size()) {
        return false;
    }
    // Accumulate every difference so the time taken does not tell how much of a guess was right.
    volatile unsigned char difference = 0;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        difference = difference | (static_cast<unsigned char>(m_text[i]) ^
                                   static_cast<unsigned char>(presented[i]));
    }
    return difference == 0;
}

}  // namespace tallyhop::bridge
