#include "services/opener/system_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "services/opener/close_descriptors.h"

namespace tallyhop::services::opener {
namespace {

Error system_error(int code) {
    return make_error(std::strerror(code));
}

// Owns a descriptor; closes it on destruction.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }

private:
    int m_fd;
};

// argv for execv, pointing into `arguments`: built before fork, since the child may only make
// async-signal-safe calls.
std::vector<char*> exec_argv(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

void write_code(int fd, int code) {
    ssize_t written = ::write(fd, &code, sizeof code);
    (void)written;
}

// In a child: tells the parent why the start failed and ends the child.
[[noreturn]] void fail_in_child(int report_fd, int code) {
    write_code(report_fd, code);
    ::_exit(127);
}

// In a child: the signal state a program started from the desktop has. The shell may block the
// signals it handles, or ignore some, which would stay so in the browser; and in the watcher,
// which runs no program, the shell's own handlers would run on the shell's closed descriptors,
// and an ignored SIGCHLD would lose the launcher's exit status.
void reset_signals() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    for (int signal :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        ::sigaction(signal, &by_default, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In a child: the null device on 0, 1 and 2, then the program.
[[noreturn]] void exec_with_null_stdio(int null_fd, int report_fd, char* const* argv) {
    for (int target = 0; target <= 2; ++target) {
        if (::dup2(null_fd, target) < 0) {
            fail_in_child(report_fd, errno);
        }
    }
    reset_signals();
    ::execv(argv[0], argv);
    fail_in_child(report_fd, errno);
}

// Reads the child's failure report: none (end of file once exec closed the pipe) means started.
Result<void> read_start_report(int report_fd) {
    int code = 0;
    ssize_t got;
    do {
        got = ::read(report_fd, &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof code)) {
        return system_error(code);
    }
    return {};
}

int exit_status(int status) {
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

Result<int> wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return system_error(errno);
        }
    }
    return exit_status(status);
}

// Opens the null device and the failure-report pipe, both close-on-exec.
Result<void> open_start_channels(Descriptor& null_fd, Descriptor& read_end, Descriptor& write_end) {
    null_fd.reset(::open("/dev/null", O_RDWR | O_CLOEXEC));
    if (null_fd.get() < 0) {
        return system_error(errno);
    }
    // pipe2 is Linux-only; macOS has only pipe, so close-on-exec is set right after. The other
    // programs the shell starts (WebKit's processes) close every descriptor they inherit, so the
    // moment in between leaks no end.
    int ends[2];
    if (::pipe(ends) != 0) {
        return system_error(errno);
    }
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    for (int fd : ends) {
        if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
            return system_error(errno);
        }
    }
    return {};
}

// ---- The watcher: after fork, so async-signal-safe calls only, and no allocation. ----

// Where the watcher keeps the start report to the shell.
constexpr int watcher_report_fd = 3;

// What the watcher needs, all prepared before the fork.
struct WatchPlan {
    char* const* argv;
    int null_fd;
    int report_fd;
    int descriptor_limit;
    std::string_view line_head;  // "tallyhop: could not open ADDRESS: xdg-open "
};

// One line, composed without allocating.
class LineBuffer {
public:
    void append(std::string_view text) {
        for (char c : text) {
            if (m_size < sizeof m_text) {
                m_text[m_size++] = c;
            }
        }
    }
    void append_number(int value) {
        char digits[12];
        int count = 0;
        unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0 && count < 12);
        while (count > 0) {
            append(std::string_view(&digits[--count], 1));
        }
    }
    // The line with its newline, in one write so that it is not interleaved with others.
    void write_line(int fd) {
        if (m_size == sizeof m_text) {
            --m_size;
        }
        m_text[m_size++] = '\n';
        ssize_t written = ::write(fd, m_text, m_size);
        (void)written;
    }

private:
    char m_text[1024];
    std::size_t m_size = 0;
};

// The watcher's descriptors: the null device on 0 and 1, the shell's standard error on 2 for the
// line, the start report on 3, and nothing else. The watcher lives as long as the launcher runs,
// maybe longer than the shell, and must not keep the shell's connections (the display, its web
// processes) open.
bool settle_watcher_descriptors(const WatchPlan& plan) {
    const int null_high = ::fcntl(plan.null_fd, F_DUPFD, 10);
    const int report_high = ::fcntl(plan.report_fd, F_DUPFD, 10);
    if (null_high < 0 || report_high < 0 || ::dup2(null_high, 0) < 0 || ::dup2(null_high, 1) < 0 ||
        ::dup2(report_high, watcher_report_fd) < 0 ||
        ::fcntl(watcher_report_fd, F_SETFD, FD_CLOEXEC) != 0) {
        return false;
    }
    close_descriptors_from(watcher_report_fd + 1, plan.descriptor_limit);
    return true;
}

// In the program: why it did not start, to the shell and to the watcher.
[[noreturn]] void fail_in_program(int exec_report_fd, int code) {
    write_code(watcher_report_fd, code);
    fail_in_child(exec_report_fd, code);
}

// In the program, the watcher's child: the null device on 2 as well, a session of its own, the
// watcher's signal state (reset already).
[[noreturn]] void exec_watched(char* const* argv, int exec_report_fd) {
    if (::dup2(0, 2) < 0 || ::setsid() < 0) {
        fail_in_program(exec_report_fd, errno);
    }
    ::execv(argv[0], argv);
    fail_in_program(exec_report_fd, errno);
}

[[noreturn]] void watch(const WatchPlan& plan) {
    reset_signals();
    if (::setsid() < 0) {
        fail_in_child(plan.report_fd, errno);
    }
    if (!settle_watcher_descriptors(plan)) {
        fail_in_child(plan.report_fd, errno);
    }
    int exec_report[2];
    if (::pipe(exec_report) != 0 || ::fcntl(exec_report[0], F_SETFD, FD_CLOEXEC) != 0 ||
        ::fcntl(exec_report[1], F_SETFD, FD_CLOEXEC) != 0) {
        fail_in_child(watcher_report_fd, errno);
    }
    const pid_t program = ::fork();
    if (program < 0) {
        fail_in_child(watcher_report_fd, errno);
    }
    if (program == 0) {
        exec_watched(plan.argv, exec_report[1]);
    }
    ::close(watcher_report_fd);
    ::close(exec_report[1]);
    int code = 0;
    ssize_t got;
    do {
        got = ::read(exec_report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(program, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A program that did not start was told to the shell, which says so itself.
    const bool started = got != static_cast<ssize_t>(sizeof code);
    if (started && waited == program && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        LineBuffer line;
        line.append(plan.line_head);
        if (WIFSIGNALED(status)) {
            line.append("was ended by signal ");
            line.append_number(WTERMSIG(status));
        } else {
            line.append("ended with exit status ");
            line.append_number(WEXITSTATUS(status));
        }
        line.write_line(2);
    }
    ::_exit(0);
}

int descriptor_limit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur > static_cast<rlim_t>(1 << 20)) {
        return 1 << 20;
    }
    return static_cast<int>(limit.rlim_cur);
}

std::string file_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void write_line(const std::string& line) {
    const std::string with_newline = line + "\n";
    ssize_t written = ::write(2, with_newline.data(), with_newline.size());
    (void)written;
}

std::optional<std::string> process_environment(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

Result<void> failed_to(std::string_view what, const std::vector<std::string>& command, int status) {
    return make_error(std::string(what) + " " + render_command_line(command) +
                      " failed with exit status: " + std::to_string(status));
}

}  // namespace

SystemOpener::SystemOpener() : SystemOpener(build_launch_programs()) {}

SystemOpener::SystemOpener(LaunchPrograms programs, build::TargetOs os)
    : m_programs(std::move(programs)), m_os(os) {}

Result<void> SystemOpener::open(std::string_view target, TargetKind kind) const {
    const auto command = default_handler_command(m_programs, target, kind, m_os);
    if (!reports_failed_launches(m_os)) {
        return start_detached(command);
    }
    const std::string prefix = launch_failure_prefix(target);
    auto started = start_watched(command, prefix + file_name(command.front()) + " ");
    if (!started) {
        write_line(prefix + "cannot start " + file_name(command.front()) + ": " +
                   started.error().message);
    }
    return started;
}

Result<void> SystemOpener::open_with(std::string_view target, std::string_view application,
                                     TargetKind kind) const {
    auto command = TRY(named_application_command(m_programs, application, target, kind, m_os));
    if (m_os != build::TargetOs::macos) {
        const std::string& id = command[1];
        if (!find_desktop_file(id, process_environment)) {
            return make_error("no application \"" + id + "\" is installed (no " + id +
                              " in the applications folders)");
        }
    }
    auto status = TRY(run_and_wait(command));
    if (status != 0) {
        return failed_to("Launcher", command, status);
    }
    return {};
}

Result<int> run_and_wait(const std::vector<std::string>& arguments) {
    auto argv = exec_argv(arguments);

    Descriptor null_fd, read_end, write_end;
    TRY(open_start_channels(null_fd, read_end, write_end));
    pid_t child = ::fork();
    if (child < 0) {
        return system_error(errno);
    }
    if (child == 0) {
        exec_with_null_stdio(null_fd.get(), write_end.get(), argv.data());
    }
    write_end.reset();
    auto started = read_start_report(read_end.get());
    auto status = wait_for(child);
    if (!started) {
        return started.error();
    }
    return status;
}

Result<void> start_detached(const std::vector<std::string>& arguments) {
    auto argv = exec_argv(arguments);

    Descriptor null_fd, read_end, write_end;
    TRY(open_start_channels(null_fd, read_end, write_end));
    pid_t intermediate = ::fork();
    if (intermediate < 0) {
        return system_error(errno);
    }
    if (intermediate == 0) {
        // The intermediate process only forks and leaves, so that the program is re-parented
        // away from the shell.
        ::close(read_end.get());
        pid_t program = ::fork();
        if (program < 0) {
            fail_in_child(write_end.get(), errno);
        }
        if (program > 0) {
            ::_exit(0);
        }
        if (::setsid() < 0) {
            fail_in_child(write_end.get(), errno);
        }
        exec_with_null_stdio(null_fd.get(), write_end.get(), argv.data());
    }
    write_end.reset();
    // The report arrives, or the pipe closes, once the program runs or its start failed; both
    // children hold the write end until then.
    auto started = read_start_report(read_end.get());
    (void)wait_for(intermediate);
    return started;
}

Result<void> start_watched(const std::vector<std::string>& arguments,
                           std::string_view failure_prefix) {
    auto argv = exec_argv(arguments);
    const std::string line_head(failure_prefix);
    const int limit = descriptor_limit();

    Descriptor null_fd, read_end, write_end;
    TRY(open_start_channels(null_fd, read_end, write_end));
    pid_t intermediate = ::fork();
    if (intermediate < 0) {
        return system_error(errno);
    }
    if (intermediate == 0) {
        // The intermediate process forks the watcher and leaves, so that neither the watcher
        // nor the program it starts is the shell's child: the shell reaps only this one.
        ::close(read_end.get());
        pid_t watcher = ::fork();
        if (watcher < 0) {
            fail_in_child(write_end.get(), errno);
        }
        if (watcher > 0) {
            ::_exit(0);
        }
        watch({argv.data(), null_fd.get(), write_end.get(), limit, line_head});
    }
    write_end.reset();
    // The pipe closes once the program runs (or reports why it did not): the intermediate has
    // left, the watcher closed its end after the fork, the program's closed on exec.
    auto started = read_start_report(read_end.get());
    (void)wait_for(intermediate);
    return started;
}

}  // namespace tallyhop::services::opener
