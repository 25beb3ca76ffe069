// The test build of the shell plus one command, "plugin:bench|echo", which answers with its own
// arguments: the payload figures of bench/side_by_side.py need an answer as large as the call.
// The command and its grant exist only in this program, never in the shell that ships.
#include "app/linux_identity.h"
#include "app/startup.h"
#include "config/capability_data.h"
#include "ipc/respond.h"
#include "platform/gtk/gtk_platform.h"

namespace {

using namespace tallyhop;

class EchoService : public services::Service {
public:
    std::string_view name() const override { return "bench"; }
    bool handle(ipc::Invocation& invocation) override {
        if (invocation.command != "echo") {
            return false;
        }
        // The arguments only pass through: they come back as the text they came as, never
        // decoded.
        ipc::CallArguments& arguments = invocation.call.arguments;
        if (arguments.is_bytes()) {
            invocation.respond(ipc::CallResult::bytes(std::move(arguments).take_bytes()));
        } else {
            invocation.respond(ipc::CallResult::json(std::move(arguments).take_json_text()));
        }
        return true;
    }
};

config::CapabilityData echo_permissions() {
    config::GrantTables grants;
    config::CommandGrant grant;
    grant.context = config::ExecutionContext::local();
    grant.webviews = {"*"};
    grants.allowed["plugin:bench|echo"].push_back(std::move(grant));
    return config::CapabilityData(config::CapabilityData::shipped().catalogue(), std::move(grants));
}

}  // namespace

int main() {
    app::ShellOptions options;
    options.customize = [](app::ShellBuilder& builder) {
        builder.register_service(std::make_unique<EchoService>());
    };
    options.build_config = [] {
        return config::build_shell_config(config::default_config_sources(), config::EmbeddedFiles{},
                                          echo_permissions());
    };
    app::run_shell(
        [] { return std::make_unique<platform::gtk::GtkPlatform>(app::linux_identity()); },
        std::move(options));
}
