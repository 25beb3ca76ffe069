#include "services/opener/system_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/build_settings.h"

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

// In a child: tells the parent why the start failed and ends the child.
[[noreturn]] void fail_in_child(int report_fd, int code) {
    ssize_t written = ::write(report_fd, &code, sizeof code);
    (void)written;
    ::_exit(127);
}

// In a child: the null device on 0, 1 and 2, then the program.
[[noreturn]] void exec_with_null_stdio(int null_fd, int report_fd, char* const* argv) {
    for (int target = 0; target <= 2; ++target) {
        if (::dup2(null_fd, target) < 0) {
            fail_in_child(report_fd, errno);
        }
    }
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

Result<int> wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return system_error(errno);
        }
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

std::string configured_launcher() {
#ifdef TALLYHOP_TEST_BUILD
    // Test builds let the suite put a recording program in place of the system launcher.
    if (const char* replacement = std::getenv("TALLYHOP_TEST_LAUNCHER");
        replacement != nullptr && *replacement != '\0') {
        return replacement;
    }
#endif
    return build::launcher;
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

}  // namespace

SystemOpener::SystemOpener() : m_launcher(configured_launcher()) {}

SystemOpener::SystemOpener(std::string launcher) : m_launcher(std::move(launcher)) {}

Result<void> SystemOpener::open(std::string_view target) const {
    return start_detached({m_launcher, "--", std::string(target)});
}

Result<int> SystemOpener::run_and_wait(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{m_launcher};
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto argv = exec_argv(command);

    Descriptor null_fd, read_end, write_end;
    if (auto opened = open_start_channels(null_fd, read_end, write_end); !opened) {
        return opened.error();
    }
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
    if (auto opened = open_start_channels(null_fd, read_end, write_end); !opened) {
        return opened.error();
    }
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

}  // namespace tallyhop::services::opener
