// Reading, writing and applying the kept window state.
#include "platform/window_state_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <sstream>

#include "base/private_directory.h"
#include "base/regular_file.h"

namespace tallyhop::platform {
namespace {

constexpr std::uint32_t largest_side = 16384;
// Far more than the file ever holds; a larger file is not ours.
constexpr std::size_t largest_file = 4096;

// Takes digits only, so a sign, an inner space or a decimal point is refused. Five characters hold
// at most 99999, which fits in 32 bits; from_chars therefore cannot overflow and its result needs
// no check. "16384" passes, "16385" and "0" do not, and "00860" reads as 860.
std::optional<std::uint32_t> parse_side(std::string_view text) {
    std::uint32_t value = 0;
    if (text.empty() || text.size() > 5 ||
        !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value == 0 || value > largest_side) {
        return std::nullopt;
    }
    return value;
}

// Drops carriage returns too, so a file saved with CRLF line ends parses the same.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The minimum is applied last and so wins when the two limits conflict: saved 500 with maximum 400
// and minimum 600 gives 600.
double clamp_side(double saved, std::optional<double> minimum, std::optional<double> maximum) {
    double side = saved;
    if (maximum) {
        side = std::min(side, *maximum);
    }
    if (minimum) {
        side = std::max(side, *minimum);
    }
    return side;
}

std::string file_in(const std::string& folder) {
    return folder + "/" + std::string(window_state_file_name);
}

// A write may take only part of the text, so the loop drops what was written and goes on with the
// rest; a call interrupted by a signal is tried again.
Result<void> write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return make_error(std::strerror(errno));
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

}  // namespace

std::string format_window_state(const SavedWindowState& state) {
    std::ostringstream out;
    out << "# Tallyhop's window size; remove this file to start at the default size.\n"
        << "width=" << state.width << "\n"
        << "height=" << state.height << "\n"
        << "maximized=" << (state.maximized ? "true" : "false") << "\n";
    return out.str();
}

std::optional<SavedWindowState> parse_window_state(std::string_view text) {
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<bool> maximized;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The last line may lack its newline. There end is npos, and end + 1 would wrap to 0,
        // removing nothing and looping for ever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (key == "width" || key == "height") {
            auto& side = key == "width" ? width : height;
            auto parsed = parse_side(value);
            // A side already filled means the key came twice, which spoils the whole file instead
            // of letting one value win.
            if (side || !parsed) {
                return std::nullopt;
            }
            side = parsed;
        } else if (key == "maximized") {
            if (maximized || (value != "true" && value != "false")) {
                return std::nullopt;
            }
            maximized = value == "true";
        }
    }
    if (!width || !height) {
        return std::nullopt;
    }
    return SavedWindowState{*width, *height, maximized.value_or(false)};
}

MainWindowSpec with_saved_state(MainWindowSpec window,
                                const std::optional<SavedWindowState>& saved) {
    if (!saved) {
        return window;
    }
    window.width = clamp_side(saved->width, window.min_width, window.max_width);
    window.height = clamp_side(saved->height, window.min_height, window.max_height);
    // The saved flag can only turn maximising on: settings that ask for it keep it whatever the
    // file says.
    window.maximized = window.maximized || saved->maximized;
    return window;
}

std::optional<SavedWindowState> load_window_state(const std::string& folder) {
    auto text = read_regular_file(file_in(folder), largest_file, FileLinks::refuse);
    if (!text) {
        return std::nullopt;
    }
    return parse_window_state(*text);
}

Result<void> save_window_state(const std::string& folder, const SavedWindowState& state) {
    TRY(make_private_directory(folder));
    const std::string target = file_in(folder);
    // mkstemp overwrites the six X's with the name it picked, so the string must be writable, and
    // the rename and unlink below use that name. In the target's own folder, the rename stays
    // within one file system.
    std::string temporary = target + ".XXXXXX";
    // A new file (0600, only its owner may read it, like the folder), never an existing one or a
    // link's target; the rename then replaces whatever had the file's name, a link included,
    // and not what a link points to.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return make_error("cannot write " + target + ": " + std::strerror(errno));
    }
    auto written = write_all(fd, format_window_state(state));
    // The data must reach the disk before the rename gives it the real name; otherwise a power cut
    // could leave that name on an empty file. An earlier write error skips both steps and is the
    // one reported.
    if (written && ::fsync(fd) != 0) {
        written = make_error(std::strerror(errno));
    }
    ::close(fd);
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        written = make_error(std::strerror(errno));
    }
    // On a failure the target has not been replaced; only the temporary file has to go.
    if (!written) {
        ::unlink(temporary.c_str());
        return make_error("cannot write " + target + ": " + written.error().message);
    }
    return {};
}

}  // namespace tallyhop::platform
