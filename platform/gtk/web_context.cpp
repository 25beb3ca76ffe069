#include "platform/gtk/web_context.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/private_directory.h"
#include "base/regular_file.h"
#include "platform/gtk/sandbox_probe.h"
#include "platform/harness_environment.h"
#include "platform/platform.h"
#include "platform/spelling_languages.h"
#include "platform/web_process_memory.h"

namespace tallyhop::platform::gtk {
namespace {

// The web data folders are named after the program, not after the application id, so a signed-in
// user's data stays where earlier versions kept it.
constexpr const char* data_folder_name = "tallyhop";

// A server certificate in PEM is a few kilobytes, a chain a few more.
constexpr std::size_t largest_certificate_file = 1024 * 1024;

// Spell checking in the languages of the user's locale. A language without an installed
// dictionary is left out by WebKit, so none is needed to start. Loading the dictionaries takes
// tens of milliseconds and several megabytes, hence it waits for the first key press (below).
void enable_spell_checking(WebKitWebContext* context) {
    std::vector<std::string_view> names;
    for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) {
        names.emplace_back(*name);
    }
    const std::vector<std::string> languages = platform::spelling_languages(names);
    std::vector<const char*> list;
    for (const std::string& language : languages) {
        list.push_back(language.c_str());
    }
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
    webkit_web_context_set_spell_checking_languages(context, list.data());
    std::string used;
    const char* const* in_use = webkit_web_context_get_spell_checking_languages(context);
    for (; in_use != nullptr && *in_use != nullptr; ++in_use) {
        used += used.empty() ? *in_use : std::string(" ") + *in_use;
    }
    test_trace("spell checking: " + used);
}

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::optional<std::string>(value) : std::nullopt;
}

SandboxDecision decide_sandbox_here() {
    SandboxDecision decision = decide_sandbox({environment_value(sandbox_opt_out_variable),
                                               environment_value(engine_sandbox_opt_out_variable)},
                                              sandbox_start_failure);
    for (const std::string& note : decision.notes) {
        std::fprintf(stderr, "tallyhop: %s\n", note.c_str());
    }
    std::fflush(stderr);
    return decision;
}

std::uint64_t total_memory_mib() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size) >> 20
               : 0;
}

Result<WebProcessMemoryBound> memory_bound() {
    WebProcessMemoryBound bound = web_process_memory_bound(total_memory_mib());
    if (auto test_limit = test_web_memory_limit()) {
        const char* end = test_limit->data() + test_limit->size();
        std::uint64_t limit = 0;
        const auto parsed = std::from_chars(test_limit->data(), end, limit);
        if (parsed.ec != std::errc() || parsed.ptr != end || limit == 0) {
            return make_error("TALLYHOP_TEST_WEB_MEMORY_MIB is not a number of MiB: " +
                              *test_limit);
        }
        bound.limit_mib = limit;
    }
    test_trace("web process memory bound: " + std::to_string(bound.limit_mib) + " MiB");
    return bound;
}

// The web process is ended at the bound itself; WebKit's own thresholds below it (where it drops
// caches) stay as they are.
GObjectPtr<WebKitWebContext> new_context(WebKitWebsiteDataManager* data_manager,
                                         const WebProcessMemoryBound& bound) {
    g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(memory, static_cast<guint>(bound.limit_mib));
    webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
    webkit_memory_pressure_settings_set_poll_interval(memory, bound.poll_interval_seconds);
    return GObjectPtr<WebKitWebContext>::adopt(WEBKIT_WEB_CONTEXT(
        g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                     "memory-pressure-settings", memory, nullptr)));
}

}  // namespace

WebContext::WebContext(SchemeHandler ipc_handler) : m_ipc_handler(std::move(ipc_handler)) {}

WebContext::~WebContext() {
    // What WebKit created during the run is tightened too (the folders kept it private meanwhile).
    for (const auto& folder : m_private_folders) {
        (void)make_private_directory(folder);
    }
}

Result<std::unique_ptr<WebContext>> WebContext::create(SchemeHandler ipc_handler) {
    std::unique_ptr<WebContext> context(new WebContext(std::move(ipc_handler)));

    // The default persistent store: $XDG_DATA_HOME/<program> and $XDG_CACHE_HOME/<program>.
    const std::string name = data_folder_name;
    g_autofree char* data_dir = g_build_filename(g_get_user_data_dir(), name.c_str(), nullptr);
    g_autofree char* cache_dir = g_build_filename(g_get_user_cache_dir(), name.c_str(), nullptr);
    // Cookies and storage are the user's session: no other account may read them. The folders are
    // made private before WebKit first writes into them.
    for (const char* folder : {data_dir, cache_dir}) {
        TRY(make_private_directory(folder));
        context->m_private_folders.emplace_back(folder);
    }
    context->m_data_manager =
        GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
            "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr));
    // Cookies stay in memory unless given a file of their own.
    g_autofree char* cookie_file = g_build_filename(data_dir, "cookies.sqlite", nullptr);
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(context->m_data_manager.get()), cookie_file,
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);

    auto bound = TRY(memory_bound());
    context->m_context = new_context(context->m_data_manager.get(), bound);
    WebKitWebContext* web_context = context->m_context.get();

    // Before the first web process starts: WebKit fixes the choice then. WebKit itself makes
    // visible what its web process needs (fonts, themes, the display's socket, its folders in the
    // data folder, and the whole cache folder); spell checking runs in this process, so the
    // dictionaries need no path. No path is added. WebKit's network process (cookies, storage,
    // every connection) runs outside the sandbox.
    const SandboxDecision sandbox = decide_sandbox_here();
    webkit_web_context_set_sandbox_enabled(web_context, sandbox.mode == SandboxMode::sandboxed);
    if (sandbox.mode == SandboxMode::refused) {
        context->m_refusal = sandbox.failure;
    }

    // Without "secure" the page's fetch to the scheme is blocked as mixed content before it reaches
    // the handler; "CORS enabled" lets an https page read the answer.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, ipc_scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, ipc_scheme);
    webkit_web_context_register_uri_scheme(web_context, ipc_scheme, ipc_request_cb, context.get(),
                                           nullptr);

    TRY(context->apply_harness_environment());
    return context;
}

Result<void> WebContext::apply_harness_environment() {
    if (auto proxy = test_proxy()) {
        WebKitNetworkProxySettings* settings =
            webkit_network_proxy_settings_new(proxy->c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(
            m_data_manager.get(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
    }
    if (auto certificate_file = test_certificate()) {
        // Read here rather than by GLib, which would wait for ever on a FIFO.
        auto pem =
            read_regular_file(*certificate_file, largest_certificate_file, FileLinks::follow);
        if (!pem) {
            return make_error("cannot read the test certificate " + *certificate_file + ": " +
                              pem.error().message);
        }
        g_autoptr(GError) error = nullptr;
        g_autoptr(GTlsCertificate) certificate =
            g_tls_certificate_new_from_pem(pem->data(), static_cast<gssize>(pem->size()), &error);
        if (certificate == nullptr) {
            return make_error("cannot read the test certificate " + *certificate_file + ": " +
                              error->message);
        }
        // This pins exactly this server certificate for these hosts; nothing else is trusted.
        for (std::string_view host : test_certificate_hosts) {
            webkit_web_context_allow_tls_certificate_for_host(m_context.get(), certificate,
                                                              std::string(host).c_str());
        }
    }
    return {};
}

void WebContext::allow_notifications_from(std::vector<std::string> origins) {
    m_notification_origins = std::move(origins);
    if (!m_notification_permissions_connected) {
        m_notification_permissions_connected = true;
        // Asked again by every new web process.
        g_signal_connect(m_context.get(), "initialize-notification-permissions",
                         G_CALLBACK(initialize_notification_permissions_cb), this);
    }
    initialize_notification_permissions();
}

void WebContext::initialize_notification_permissions() {
    GList* allowed = nullptr;
    for (const std::string& origin : m_notification_origins) {
        allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
    }
    webkit_web_context_initialize_notification_permissions(m_context.get(), allowed, nullptr);
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void WebContext::initialize_notification_permissions_cb(WebKitWebContext*, gpointer self) {
    static_cast<WebContext*>(self)->initialize_notification_permissions();
}

void WebContext::check_spelling_once_typed(GtkWidget* web_view) {
    if (!m_spell_checking_on) {
        g_signal_connect(web_view, "key-press-event", G_CALLBACK(key_press_cb), this);
    }
}

// Runs before the web view hands the key to the page, so the word the key starts is checked.
gboolean WebContext::key_press_cb(GtkWidget*, GdkEvent*, gpointer self) {
    auto* context = static_cast<WebContext*>(self);
    if (!context->m_spell_checking_on) {
        context->m_spell_checking_on = true;
        enable_spell_checking(context->m_context.get());
    }
    return FALSE;
}

void WebContext::ipc_request_cb(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<WebContext*>(self)->m_ipc_handler(request);
}

}  // namespace tallyhop::platform::gtk
