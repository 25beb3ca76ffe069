// The web context every web view of the shell shares: the default persistent data store under the
// program's name, the private "ipc" URL scheme, the sandbox of its web processes, the bound on
// their memory and, in a test build, the test proxy and certificate.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/web_sandbox.h"

namespace tallyhop::platform::gtk {

class WebContext {
public:
    // Called on the main thread for every request to the "ipc" scheme.
    using SchemeHandler = std::function<void(WebKitURISchemeRequest*)>;

    static Result<std::unique_ptr<WebContext>> create(SchemeHandler ipc_handler);
    ~WebContext();
    WebContext(const WebContext&) = delete;
    WebContext& operator=(const WebContext&) = delete;

    WebKitWebContext* get() const { return m_context.get(); }
    // Why no page of the site may be shown (the sandbox cannot start, and the user has not
    // turned it off); empty when pages may be shown.
    const std::string& refusal() const { return m_refusal; }
    // Pages of these origins ("https://host") may show notifications without asking; every other
    // origin's request is refused where it is asked (the web view's permission request).
    void allow_notifications_from(std::vector<std::string> origins);
    // Spell checking starts with the first key pressed in any web view so watched: a window that
    // is only read never loads the dictionaries.
    void check_spelling_once_typed(GtkWidget* web_view);

private:
    explicit WebContext(SchemeHandler ipc_handler);
    Result<void> apply_harness_environment();
    static void ipc_request_cb(WebKitURISchemeRequest* request, gpointer self);
    static void initialize_notification_permissions_cb(WebKitWebContext*, gpointer self);
    void initialize_notification_permissions();
    static gboolean key_press_cb(GtkWidget*, GdkEvent*, gpointer self);

    SchemeHandler m_ipc_handler;
    std::string m_refusal;
    std::vector<std::string> m_private_folders;  // the web data and cache folders
    std::vector<std::string> m_notification_origins;
    bool m_notification_permissions_connected = false;
    bool m_spell_checking_on = false;
    GObjectPtr<WebKitWebsiteDataManager> m_data_manager;
    GObjectPtr<WebKitWebContext> m_context;
};

}  // namespace tallyhop::platform::gtk
