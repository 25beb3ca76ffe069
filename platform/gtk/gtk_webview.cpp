#include "platform/gtk/gtk_webview.h"

#include <libsoup/soup.h>

#include <embedded/platform_gtk_scripts.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/body_stream.h"
#include "platform/gtk/drag_target.h"
#include "platform/gtk/permission_request.h"
#include "platform/gtk/soup_header_source.h"
#include "platform/harness_environment.h"
#include "platform/page_script_queue.h"
#include "platform/port_message.h"
#include "platform/zoom_steps.h"

namespace tallyhop::platform::gtk {
namespace {

constexpr const char* owner_key = "tallyhop-webview";
// The private world where the "ipc" message handler lives. Page scripts never run in it.
constexpr const char* ipc_world = "tallyhop-ipc";

Result<std::string> read_body(WebKitURISchemeRequest* request) {
    g_autoptr(GInputStream) stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) {
        return std::string();
    }
    return read_body_stream([&stream](char* buffer, std::size_t capacity) -> long {
        return static_cast<long>(g_input_stream_read(stream, buffer, capacity, nullptr, nullptr));
    });
}

Result<SchemeRequest> to_scheme_request(WebKitURISchemeRequest* request) {
    SchemeRequest converted;
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    converted.method = method != nullptr ? method : "GET";
    converted.url = webkit_uri_scheme_request_get_uri(request);
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        converted.headers_in_place = std::make_shared<SoupHeaderSource>(headers);
    }
    converted.body = TRY(read_body(request));
    return converted;
}

// An answer on its way to the page. It lives until the page has read the body, whose bytes it
// hands over without a copy.
struct Answer {
    GObjectPtr<WebKitURISchemeRequest> request;
    SchemeResponse response;
};

void finish_request(std::unique_ptr<Answer> owned) {
    Answer* answer = owned.release();
    const SchemeResponse& response = answer->response;
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        response.body.data(), response.body.size(),
        [](gpointer data) { delete static_cast<Answer*>(data); }, answer);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    g_autoptr(WebKitURISchemeResponse) reply =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(
        reply, static_cast<guint>(response.status),
        soup_status_get_phrase(static_cast<guint>(response.status)));
    // Only headers inside the response's own header set reach the page, Content-Type included.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const ResponseHeader& header : response.headers) {
        soup_message_headers_append(headers, header.name.c_str(), header.value.c_str());
        if (g_ascii_strcasecmp(header.name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(reply, header.value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(reply, headers);
    webkit_uri_scheme_request_finish_with_response(answer->request.get(), reply);
}

// The core may answer later and from any thread; the answer is delivered on the main thread, at
// once when it is given there.
SchemeResponder make_responder(WebKitURISchemeRequest* request) {
    // Called once at most (a scheme responder runs only its first call): the request's reference
    // moves on with the answer.
    return [request = GObjectPtr<WebKitURISchemeRequest>::retain(request)](
               SchemeResponse response) mutable {
        auto answer = std::make_unique<Answer>(Answer{std::move(request), std::move(response)});
        if (g_main_context_is_owner(g_main_context_default())) {
            finish_request(std::move(answer));
            return;
        }
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                // Moved out, body and all: the waiting copy is freed with the invoke.
                finish_request(std::make_unique<Answer>(std::move(*static_cast<Answer*>(data))));
                return G_SOURCE_REMOVE;
            },
            answer.release(), [](gpointer data) { delete static_cast<Answer*>(data); });
    };
}

// What would make the web view connect to a host before the navigation policy has decided on
// it: a click on a link opens a connection to its host at once (before the decision, so a refused
// external host still learns the user's address and the click), and <link> hints and early hints
// connect or resolve as they please. The site's own pages lose little: they load all the same.
void turn_off_early_connections(WebKitSettings* settings) {
    constexpr const char* early_connections[] = {"LinkPreconnect", "LinkPreconnectEarlyHints",
                                                 "LinkDNSPrefetch", "LinkPrefetch"};
    g_autoptr(WebKitFeatureList) features = webkit_settings_get_all_features();
    for (gsize index = 0; index < webkit_feature_list_get_length(features); ++index) {
        WebKitFeature* feature = webkit_feature_list_get(features, index);
        for (const char* identifier : early_connections) {
            if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
                webkit_settings_set_feature_enabled(settings, feature, FALSE);
            }
        }
    }
}

void run_script(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Runs the scripts the queue gives, if the view still exists. The view is destroyed on the main
// thread, where this runs, so that check cannot race with its destruction.
void run_scripts(const std::weak_ptr<GtkShellWebView*>& lifetime,
                 const std::vector<std::string>& scripts) {
    if (auto view = lifetime.lock()) {
        for (const std::string& script : scripts) {
            run_script((*view)->view(), script);
        }
    }
}

// Hands each script to the view's queue, which says whether to run it now (main thread), to post
// the one flush of a new batch to the main loop, or to leave it to the flush already posted.
PageScriptEvaluator page_evaluator(std::weak_ptr<GtkShellWebView*> lifetime) {
    struct Flush {
        std::weak_ptr<GtkShellWebView*> lifetime;
        std::shared_ptr<PageScriptQueue> queue;
    };
    auto queue = std::make_shared<PageScriptQueue>();
    return [flush = Flush{std::move(lifetime), std::move(queue)}](std::string script) {
        if (flush.lifetime.expired()) {
            return;
        }
        switch (flush.queue->add(std::move(script))) {
            case PageScriptQueue::Next::evaluate_now:
                run_scripts(flush.lifetime, flush.queue->take_all());
                break;
            case PageScriptQueue::Next::post_flush:
                g_idle_add_full(
                    G_PRIORITY_DEFAULT,
                    [](gpointer data) -> gboolean {
                        auto* posted = static_cast<Flush*>(data);
                        run_scripts(posted->lifetime, posted->queue->take_posted());
                        return G_SOURCE_REMOVE;
                    },
                    new Flush(flush), [](gpointer data) { delete static_cast<Flush*>(data); });
                break;
            case PageScriptQueue::Next::wait:
                break;
        }
    };
}

}  // namespace

GtkShellWebView::GtkShellWebView(WebKitWebContext* context, std::string label,
                                 std::string window_label, WebViewHooks hooks,
                                 bool developer_extras)
    : m_label(std::move(label)),
      m_window_label(std::move(window_label)),
      m_hooks(std::move(hooks)),
      m_lifetime(std::make_shared<GtkShellWebView*>(this)),
      m_caller{m_label, m_window_label, page_evaluator(m_lifetime), m_lifetime} {
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
    install_user_content(content);

    g_autoptr(WebKitSettings) settings = webkit_settings_new();
    webkit_settings_set_user_agent(settings, m_hooks.user_agent.c_str());
    webkit_settings_set_enable_developer_extras(settings, developer_extras);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    // Calls in the page need WebRTC as well as the camera and microphone granted below. A WebKit
    // built without WebRTC keeps the setting off.
    webkit_settings_set_enable_webrtc(settings, TRUE);
    test_trace(webkit_settings_get_enable_webrtc(settings) ? "webrtc: on" : "webrtc: off");
    turn_off_early_connections(settings);

    m_view = GObjectPtr<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                     "settings", settings, nullptr)));
    g_object_set_data(G_OBJECT(m_view.get()), owner_key, this);
    m_resend_guard = std::make_unique<ResendGuard>(m_view.get());
    m_recovery = std::make_unique<LoadRecovery>(m_view.get(), *m_resend_guard);
    m_indicator = std::make_unique<LoadingIndicator>(m_view.get());
    connect_signals();
}

GtkShellWebView::~GtkShellWebView() {
    m_lifetime.reset();
    m_recovery.reset();
    m_resend_guard.reset();
    m_indicator.reset();
    m_drags.reset();
    g_object_set_data(G_OBJECT(m_view.get()), owner_key, nullptr);
    g_signal_handlers_disconnect_by_data(m_view.get(), this);
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_view.get());
    g_signal_handlers_disconnect_by_data(content, this);
}

GtkShellWebView* GtkShellWebView::from(WebKitWebView* view) {
    return view != nullptr
               ? static_cast<GtkShellWebView*>(g_object_get_data(G_OBJECT(view), owner_key))
               : nullptr;
}

// Threat model of the message handler: WebKitGTK does not say which frame posted a message, and a
// handler registered in the page world is visible in every frame, cross-origin iframes included.
// So the handler lives in a private world, and only the top frame gets the two scripts that connect
// it to window.ipc; the isolated script adds its own document's address, which page scripts
// cannot forge. A sub-frame has no way to post.
void GtkShellWebView::install_user_content(WebKitUserContentManager* content) {
    auto add = [content](
                   std::string_view source, const char* world,
                   WebKitUserContentInjectedFrames frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME) {
        std::string text(source);
        WebKitUserScript* script =
            world == nullptr
                ? webkit_user_script_new(text.c_str(), frames,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                         nullptr)
                : webkit_user_script_new_for_world(text.c_str(), frames,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                   world, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
    };
    g_signal_connect(content, "script-message-received::ipc", G_CALLBACK(script_message_cb), this);
    webkit_user_content_manager_register_script_message_handler_in_world(
        content, ipc_message_handler, ipc_world);
    add(embedded::ipc_port_isolated_js, ipc_world);
    add(embedded::ipc_port_page_js, nullptr);
    add(embedded::page_notifications_js, nullptr, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    for (const std::string& script : m_hooks.document_start_scripts) {
        add(script, nullptr);
    }
}

void GtkShellWebView::connect_signals() {
    WebKitWebView* view = m_view.get();
    g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy_cb), this);
    g_signal_connect(view, "create", G_CALLBACK(create_cb), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed_cb), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(context_menu_cb), this);
    g_signal_connect(view, "permission-request", G_CALLBACK(permission_request_cb), this);
    g_signal_connect(view, "query-permission-state", G_CALLBACK(query_permission_state_cb), this);
    // Before WebKit's own handlers: Control with the wheel zooms, the side buttons go back and
    // forward.
    g_signal_connect(view, "scroll-event", G_CALLBACK(scroll_cb), this);
    g_signal_connect(view, "button-press-event", G_CALLBACK(button_press_cb), this);
    m_drags = std::make_unique<DragTarget>(widget(), [this](const DragEvent& event) {
        if (m_hooks.drag) {
            m_hooks.drag(event);
        }
    });
}

void GtkShellWebView::load(const std::string& url) {
    if (!m_loaded_once) {
        m_loaded_once = true;
        m_recovery->set_start_address(url);
    }
    webkit_web_view_load_uri(m_view.get(), url.c_str());
}

void GtkShellWebView::refuse_pages(const std::string& url, const std::string& reason) {
    m_loaded_once = true;
    m_recovery->refuse_pages(url, reason);
}

void GtkShellWebView::handle_ipc_request(WebKitURISchemeRequest* request) {
    SchemeResponder responder = make_responder(request);
    if (!m_hooks.ipc_request) {
        responder(SchemeResponse{500, {{"Content-Type", "text/plain"}}, "no handler"});
        return;
    }
    auto converted = to_scheme_request(request);
    if (!converted) {
        responder(SchemeResponse{400, {{"Content-Type", "text/plain"}}, converted.error().message});
        return;
    }
    m_hooks.ipc_request(m_caller, std::move(*converted), std::move(responder));
}

std::string GtkShellWebView::url() const {
    const char* uri = webkit_web_view_get_uri(m_view.get());
    return uri != nullptr ? uri : "";
}

void GtkShellWebView::evaluate_script(std::string script) {
    m_caller.evaluate(std::move(script));
}

void GtkShellWebView::print() {
    g_autoptr(WebKitPrintOperation) operation = webkit_print_operation_new(m_view.get());
    GtkWidget* toplevel = gtk_widget_get_toplevel(widget());
    webkit_print_operation_run_dialog(operation,
                                      GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
}

void GtkShellWebView::set_zoom(double factor) {
    webkit_web_view_set_zoom_level(m_view.get(), factor);
}

void GtkShellWebView::zoom_in() {
    set_zoom(platform::zoom_in(webkit_web_view_get_zoom_level(m_view.get())));
}

void GtkShellWebView::zoom_out() {
    set_zoom(platform::zoom_out(webkit_web_view_get_zoom_level(m_view.get())));
}

void GtkShellWebView::reset_zoom() {
    set_zoom(platform::actual_size_zoom);
}

// The history only holds pages the window showed, which the navigation policy kept on the site;
// the check keeps it so should an entry ever lead elsewhere (it would reach the launcher).
void GtkShellWebView::go_back() {
    WebKitBackForwardListItem* item =
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(m_view.get()));
    if (item != nullptr && m_hooks.is_site_address &&
        m_hooks.is_site_address(webkit_back_forward_list_item_get_uri(item))) {
        webkit_web_view_go_back(m_view.get());
    }
}

void GtkShellWebView::go_forward() {
    WebKitBackForwardListItem* item = webkit_back_forward_list_get_forward_item(
        webkit_web_view_get_back_forward_list(m_view.get()));
    if (item != nullptr && m_hooks.is_site_address &&
        m_hooks.is_site_address(webkit_back_forward_list_item_get_uri(item))) {
        webkit_web_view_go_forward(m_view.get());
    }
}

void GtkShellWebView::set_focus() {
    gtk_widget_grab_focus(widget());
}

void GtkShellWebView::editing_command(const char* command) {
    webkit_web_view_execute_editing_command(m_view.get(), command);
}

void GtkShellWebView::copy() {
    editing_command(WEBKIT_EDITING_COMMAND_COPY);
}
void GtkShellWebView::cut() {
    editing_command(WEBKIT_EDITING_COMMAND_CUT);
}
void GtkShellWebView::paste() {
    editing_command(WEBKIT_EDITING_COMMAND_PASTE);
}
void GtkShellWebView::select_all() {
    editing_command(WEBKIT_EDITING_COMMAND_SELECT_ALL);
}
void GtkShellWebView::undo() {
    editing_command(WEBKIT_EDITING_COMMAND_UNDO);
}
void GtkShellWebView::redo() {
    editing_command(WEBKIT_EDITING_COMMAND_REDO);
}

// The isolated script posts the posting document's address and the message text as one string.
void GtkShellWebView::script_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                        gpointer self) {
    auto* view = static_cast<GtkShellWebView*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!view->m_hooks.ipc_message || !jsc_value_is_string(value)) {
        return;
    }
    // As bytes, not as a C string: a NUL in the text must reach the reader, which refuses it,
    // rather than end the text early there.
    g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value);
    if (bytes == nullptr) {
        return;
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    auto message = split_port_message(std::string_view(data != nullptr ? data : "", size));
    if (!message) {
        return;
    }
    view->m_hooks.ipc_message(view->m_caller, message->frame_url, message->text);
}

gboolean GtkShellWebView::decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision,
                                           WebKitPolicyDecisionType type, gpointer self) {
    auto* view = static_cast<GtkShellWebView*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;  // downloads and displayable responses: WebKit's own handling
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    bool allow = !view->m_hooks.decide_navigation ||
                 view->m_hooks.decide_navigation(uri != nullptr ? uri : "");
    // A new window is never created; the policy is still asked so an external link reaches the
    // launcher.
    if (allow && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

void GtkShellWebView::load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* view = static_cast<GtkShellWebView*>(self);
    if (event == WEBKIT_LOAD_COMMITTED && view->m_hooks.page_committed) {
        view->m_hooks.page_committed();
    }
}

GtkWidget* GtkShellWebView::create_cb(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

gboolean GtkShellWebView::context_menu_cb(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                          WebKitHitTestResult*, gpointer) {
    for (GList* item = webkit_context_menu_get_items(menu); item != nullptr;) {
        GList* next = item->next;
        auto* menu_item = static_cast<WebKitContextMenuItem*>(item->data);
        if (webkit_context_menu_item_get_stock_action(menu_item) ==
            WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
            webkit_context_menu_remove(menu, menu_item);
        }
        item = next;
    }
    return FALSE;
}

gboolean GtkShellWebView::scroll_cb(GtkWidget*, GdkEventScroll* event, gpointer self) {
    auto* view = static_cast<GtkShellWebView*>(self);
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) {
        return FALSE;
    }
    double steps = 0;
    if (event->direction == GDK_SCROLL_UP) {
        steps = -1;
    } else if (event->direction == GDK_SCROLL_DOWN) {
        steps = 1;
    } else if (event->direction == GDK_SCROLL_SMOOTH) {
        // A touchpad sends many small deltas: they add up to whole steps.
        view->m_zoom_scroll += event->delta_y;
        steps = std::trunc(view->m_zoom_scroll);
        view->m_zoom_scroll -= steps;
    }
    if (steps < 0) {
        view->zoom_in();
    } else if (steps > 0) {
        view->zoom_out();
    }
    return TRUE;
}

gboolean GtkShellWebView::button_press_cb(GtkWidget*, GdkEventButton* event, gpointer self) {
    // Buttons 8 and 9 are the side buttons X reports for back and forward.
    constexpr guint back_button = 8;
    constexpr guint forward_button = 9;
    auto* view = static_cast<GtkShellWebView*>(self);
    if (event->type != GDK_BUTTON_PRESS) {
        return FALSE;
    }
    if (event->button == back_button) {
        view->go_back();
        return TRUE;
    }
    if (event->button == forward_button) {
        view->go_forward();
        return TRUE;
    }
    return FALSE;
}

gboolean GtkShellWebView::permission_request_cb(WebKitWebView* webview,
                                                WebKitPermissionRequest* request, gpointer self) {
    answer_permission_request(webview, request, static_cast<GtkShellWebView*>(self)->m_hooks);
    return TRUE;
}

gboolean GtkShellWebView::query_permission_state_cb(WebKitWebView* webview,
                                                    WebKitPermissionStateQuery* query,
                                                    gpointer self) {
    return answer_permission_query(webview, query, static_cast<GtkShellWebView*>(self)->m_hooks);
}

}  // namespace tallyhop::platform::gtk
