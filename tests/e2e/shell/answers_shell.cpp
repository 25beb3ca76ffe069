// The test build of the shell plus the commands of tests/e2e/test_answers.py, each answered from a
// worker thread, as a command's real work is: "echo" answers its number, "emit_then_answer" emits
// it as an event and then answers it, "after_close" answers only once its window has closed
// (the closing does not end the program while such a call waits; the answer ends it), and
// "stream" sends messages of the sizes it is given on a channel, JSON texts and bytes, then
// answers how many it sent and lets the channel go (no core command of the default sets takes a
// channel). It also grants the opener's "open_url" for web addresses with any application, for
// test_launcher.py. The commands and their grants exist only in this program, never in the shell
// that ships.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/application.h"
#include "app/linux_identity.h"
#include "app/main_window.h"
#include "app/run_cycle.h"
#include "app/startup.h"
#include "base/task_runner.h"
#include "bridge/channel_argument.h"
#include "bridge/event_bus.h"
#include "config/capability_data.h"
#include "ipc/arguments.h"
#include "ipc/respond.h"
#include "platform/gtk/gtk_platform.h"
#include "services/service_context.h"

namespace {

using namespace tallyhop;

class AnswersService : public services::Service {
public:
    std::string_view name() const override { return "answers"; }

    Result<void> setup(services::ServiceContext& context) override {
        m_context = &context;
        return {};
    }

    bool handle(ipc::Invocation& invocation) override {
        const std::string& command = invocation.command;
        if (command == "stream") {
            stream(invocation);
            return true;
        }
        if (command != "echo" && command != "emit_then_answer" && command != "after_close") {
            return false;
        }
        auto number = ipc::required_u32(invocation, "n");
        if (!number) {
            ipc::respond_error(invocation, number.error().message);
            return true;
        }
        if (command == "after_close") {
            m_waiting.fetch_add(1);
        }
        m_context->tasks().post([this, invocation, n = *number] { run(invocation, n); });
        return true;
    }

    // While a call waits for its window to close, the closing does not end the program.
    bool holds_exit() const { return m_waiting.load() > 0; }

private:
    // A JSON text of exactly `size` bytes (a string of letters), or `size` bytes counting up.
    void stream(const ipc::Invocation& invocation) {
        auto json_sizes = ipc::required<std::vector<std::size_t>>(invocation, "json");
        auto byte_sizes = json_sizes ? ipc::required<std::vector<std::size_t>>(invocation, "bytes")
                                     : Result<std::vector<std::size_t>>(json_sizes.error());
        if (!byte_sizes) {
            ipc::respond_error(invocation, byte_sizes.error().message);
            return;
        }
        auto evaluate = m_context->run_on_main([&]() -> bridge::ScriptEvaluator {
            auto* window = m_context->find_window(invocation.webview_label);
            return window ? window->webview().page_caller().evaluate : bridge::ScriptEvaluator{};
        });
        auto channel = evaluate && *evaluate
                           ? bridge::channel_argument(invocation, "channel", *evaluate,
                                                      m_context->pending_channel_data())
                           : Result<bridge::Channel>(make_error("no web view"));
        if (!channel) {
            ipc::respond_error(invocation, channel.error().message);
            return;
        }
        m_context->tasks().post([invocation, channel = std::move(*channel),
                                 json_sizes = *json_sizes, byte_sizes = *byte_sizes]() mutable {
            for (std::size_t size : json_sizes) {
                channel.send_json_text("\"" + std::string(size < 2 ? 0 : size - 2, 'a') + "\"");
            }
            for (std::size_t size : byte_sizes) {
                ipc::Bytes bytes(size);
                for (std::size_t i = 0; i < size; ++i) {
                    bytes[i] = static_cast<std::uint8_t>(i % 251);
                }
                channel.send_bytes(std::move(bytes));
            }
            ipc::respond_json(invocation, channel.next_index());
        });
    }

    void run(const ipc::Invocation& invocation, std::uint32_t n) {
        if (invocation.command == "emit_then_answer") {
            (void)m_context->events().emit("answers-event", {{"n", n}});
        } else if (invocation.command == "after_close") {
            answer_after_close(invocation, n);
            return;
        }
        ipc::respond_json(invocation, n);
    }

    void answer_after_close(const ipc::Invocation& invocation, std::uint32_t n) {
        std::fputs("after_close: waiting\n", stderr);
        while (window_open()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ipc::respond_json(invocation, n);
        std::fputs("after_close: answered after the window closed\n", stderr);
        m_waiting.fetch_sub(1);
        // The answer's delivery was handed to the main loop before this, so it has run when the
        // loop ends.
        (void)m_context->run_on_main([this] { m_context->platform().exit(0); });
    }

    bool window_open() {
        auto open = m_context->run_on_main([this] { return !m_context->open_windows().empty(); });
        return open && *open;
    }

    services::ServiceContext* m_context = nullptr;
    std::atomic<int> m_waiting{0};
};

config::CapabilityData answer_permissions() {
    config::GrantTables grants;
    for (const char* command :
         {"plugin:answers|echo", "plugin:answers|emit_then_answer", "plugin:answers|after_close",
          "plugin:answers|stream", "plugin:event|listen"}) {
        config::CommandGrant grant;
        grant.context = config::ExecutionContext::local();
        grant.webviews = {"*"};
        grants.allowed[command].push_back(std::move(grant));
    }
    constexpr std::uint64_t web_addresses = 1;
    config::CommandGrant open_url;
    open_url.context = config::ExecutionContext::local();
    open_url.webviews = {"*"};
    open_url.scope_id = web_addresses;
    grants.allowed["plugin:opener|open_url"].push_back(std::move(open_url));
    grants.grant_scopes[web_addresses].allow = {{{"url", "https://*"}, {"app", true}}};
    return config::CapabilityData(config::CapabilityData::shipped().catalogue(), std::move(grants));
}

}  // namespace

int main() {
    app::ShellOptions options;
    options.customize = [](app::ShellBuilder& builder) {
        auto service = std::make_unique<AnswersService>();
        AnswersService* answers = service.get();
        builder.register_service(std::move(service));
        builder.install_setup_step([answers](app::Application& app) {
            app.run_cycle().add_exit_guard([answers] { return answers->holds_exit(); });
            return app::create_main_window(app);
        });
    };
    options.build_config = [] {
        return config::build_shell_config(config::default_config_sources(), config::EmbeddedFiles{},
                                          answer_permissions());
    };
    app::run_shell(
        [] { return std::make_unique<platform::gtk::GtkPlatform>(app::linux_identity()); },
        std::move(options));
}
