// Unicode Normalization Form C over the generated canonical data (unicode_data.h).
#pragma once

#include <string>
#include <string_view>

namespace tallyhop::url {

std::u32string to_nfc(std::u32string_view text);

}  // namespace tallyhop::url
