// Unicode Normalization Form C over the generated canonical data (unicode_data.h).
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::url {

std::u32string to_nfc(std::u32string_view text);

// True when the text is certainly in NFC already (the quick check); false means it may not be.
bool is_certainly_nfc(std::u32string_view text);

}  // namespace tallyhop::url
