/* The floor under the shell's invoke round trip: a bare WebKitGTK program whose page makes the
 * same sequential calls with nothing of the shell in between. Request transport: a POST to a
 * custom "ipc" scheme answered at once. Message transport: a script message answered by
 * evaluating a script that resolves the page's pending promise. Prints microseconds per call.
 *
 *   xvfb-run -a build/test/bench/bare_webkit_roundtrip [CALLS]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static const char page_template[] =
    "<!doctype html><script>\n"
    "const CALLS = %d;\n"
    "let pending = null;\n"
    "window.__answer = v => { const p = pending; pending = null; p(v); };\n"
    "const viaRequest = () => fetch('ipc://localhost/call', {method: 'POST', body: '{}',\n"
    "    headers: {'Content-Type': 'application/json'}}).then(r => r.json());\n"
    "const viaMessage = () => new Promise(resolve => { pending = resolve;\n"
    "    window.webkit.messageHandlers.ipc.postMessage('{}'); });\n"
    "async function rounds(call) {\n"
    "  for (let i = 0; i < 50; i++) await call();\n"
    "  const results = [];\n"
    "  for (let r = 0; r < 5; r++) {\n"
    "    const start = performance.now();\n"
    "    for (let i = 0; i < CALLS; i++) await call();\n"
    "    results.push((performance.now() - start) / CALLS);\n"
    "  }\n"
    "  results.sort((a, b) => a - b);\n"
    "  return {best: Math.round(results[0] * 1000), median: Math.round(results[2] * 1000)};\n"
    "}\n"
    "(async () => {\n"
    "  const request = await rounds(viaRequest);\n"
    "  const message = await rounds(viaMessage);\n"
    "  window.webkit.messageHandlers.result.postMessage(JSON.stringify({request, message}));\n"
    "})();\n"
    "</script>";

static void scheme_request_cb(WebKitURISchemeRequest* request, gpointer user_data) {
    (void)user_data;
    static const char body[] = "\"data not found\"";
    GInputStream* stream = g_memory_input_stream_new_from_data(body, sizeof body - 1, NULL);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof body - 1);
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

static void ipc_message_cb(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                           gpointer web_view) {
    (void)manager;
    (void)result;
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view), "window.__answer('ok')", -1,
                                        NULL, NULL, NULL, NULL, NULL);
}

static void result_message_cb(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                              gpointer user_data) {
    (void)manager;
    (void)user_data;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    char* text = jsc_value_to_string(value);
    printf("%s\n", text);
    g_free(text);
    gtk_main_quit();
}

int main(int argc, char** argv) {
    int calls = argc > 1 ? atoi(argv[1]) : 1000;
    gtk_init(&argc, &argv);

    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "ipc", scheme_request_cb, NULL, NULL);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    GtkWidget* web_view = webkit_web_view_new_with_user_content_manager(manager);
    webkit_user_content_manager_register_script_message_handler(manager, "ipc");
    webkit_user_content_manager_register_script_message_handler(manager, "result");
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(ipc_message_cb), web_view);
    g_signal_connect(manager, "script-message-received::result", G_CALLBACK(result_message_cb),
                     NULL);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), web_view);
    gtk_widget_show_all(window);

    char* html = g_strdup_printf(page_template, calls);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(web_view), html, "https://bench.invalid/");
    g_free(html);
    gtk_main();
    return 0;
}
