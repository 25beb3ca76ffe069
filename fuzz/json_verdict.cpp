// Differential fuzzing of the readers of page JSON: the bounded reader, the check that scans
// without building values, the message reader with its envelope, and the JSON library's own parser
// as the reference. They must give one verdict: the check passes exactly what the reader reads and
// refuses the rest with the reader's message; the reader reads what the library reads, to the same
// value, unless the text passes a limit or holds a NUL (which the library alone would take for the
// end of the text); and no reader takes a text the reader refuses for its syntax.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/message_reader.h"
#include "fuzz_support.h"
#include "ipc/page_json.h"
#include "ipc/page_json_scanner.h"

namespace {

using namespace tallyhop;
using nlohmann::json;

bool refused_for_a_limit(const std::string& message) {
    return message.find("nested deeper than") != std::string::npos ||
           message.find("larger than the limit") != std::string::npos;
}

void check(const std::string& text) {
    auto read = ipc::read_page_json(text);
    const bool has_nul = text.find('\0') != std::string::npos;
    auto checked = ipc::check_page_json(text);
    auto message = bridge::read_message(text);
    if (has_nul && (read || checked || message.envelope || message.call)) {
        std::abort();
    }
    if (checked.has_value() != read.has_value() ||
        (!read && checked.error().message != read.error().message)) {
        std::abort();
    }
    // The reference: the library on the same text, lone surrogate escapes read as U+FFFD. (Not
    // on a text refused for a limit: building its value is what the limits are there to avoid.)
    const bool for_a_limit = !read && refused_for_a_limit(read.error().message);
    if (!for_a_limit) {
        json reference = json::parse(ipc::replace_lone_surrogate_escapes(text), nullptr, false);
        const bool library_reads = !reference.is_discarded() && !has_nul;
        if (read ? (!library_reads || *read != reference) : library_reads) {
            std::abort();
        }
    }
    // The envelope reader reads any depth, but never a text that is not JSON.
    if (message.envelope && !read && !for_a_limit) {
        std::abort();
    }
    // The message reader gives a call only for text the reader reads.
    if (message.call && !read) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text = fuzz::expand({reinterpret_cast<const char*>(data), size});
    fuzz::on_shell_stack([&] { check(text); });
    return 0;
}
