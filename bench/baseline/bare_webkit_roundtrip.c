/* The floor under the shell's invoke round trip: a bare WebKitGTK program whose page makes the
 * same sequential calls with nothing of the shell in between. Request transport: a POST to a
 * custom "ipc" scheme answered at once. Message transport: a script message answered by
 * evaluating a script that resolves the page's pending promise. Prints microseconds per call.
 *
 *   xvfb-run -a build/test/bench/bare_webkit_roundtrip [CALLS]
 *
 * With TALLYHOP_TEST_PROXY set it runs as the other side of bench/side_by_side.py instead: it
 * loads https://tallyhop.app/ through that proxy (trusting TALLYHOP_TEST_CERT for the site's
 * hosts), the same page the shell loads, and echoes every call: a POST to "ipc" gets its own body
 * back as JSON; a message "ID|JSON" is answered by running window.__answer(ID, JSON).
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

/* A printf format whose one conversion is the call count; a literal percent sign added to the
   script would have to be doubled. Each transport gets 50 untimed calls, then five timed rounds.
   The sorted round averages give the best at index 0 and the median at index 2, and the factor
   1000 turns milliseconds into microseconds: 1000 calls in 250 ms are reported as 250. `pending`
   holds a single resolver, which is enough because the page awaits each call before making the
   next. */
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

/* Answers with a fixed body whatever the request holds. The body is a JSON string, quotes
   included, because the page parses the answer with r.json(). */
static void scheme_request_cb(WebKitURISchemeRequest* request, gpointer user_data) {
    (void)user_data;
    static const char body[] = "\"data not found\"";
    /* The stream reads the array in place without copying, so the array has to be static; the NULL
       means that nothing frees it. The size leaves out the terminating zero, which would not be
       valid JSON. */
    GInputStream* stream = g_memory_input_stream_new_from_data(body, sizeof body - 1, NULL);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, sizeof body - 1);
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    /* The page's origin differs from that of the "ipc" address, so without this header fetch would
       reject the answer. */
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    /* The response takes ownership of the headers, which is why they are not released below,
       unlike the response and the stream. */
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

static void ipc_message_cb(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                           gpointer web_view) {
    (void)manager;
    (void)result;
    /* Settles the promise that viaMessage stored in the page. -1 says the script is
       zero-terminated, and with no callback given the outcome of the evaluation is not awaited. */
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view), "window.__answer('ok')", -1,
                                        NULL, NULL, NULL, NULL, NULL);
}

/* Receives the page's one closing message, prints its JSON as a line on standard output and leaves
   the main loop, which lets main return. */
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

/* What the least program that speaks the shell's request protocol does natively: find the call's
 * command in the address and its callbacks, key and origin in the headers, and say in a header of
 * the answer whether the call succeeded. A call to "ipc://localhost/protocol" does this. */
static gboolean reads_protocol(WebKitURISchemeRequest* request) {
    /* The address has to match in full; a call to another path is still echoed, only without the
       protocol's answer headers. */
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (g_strcmp0(uri, "ipc://localhost/protocol") != 0) {
        return FALSE;
    }
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* key = soup_message_headers_get_one(headers, "Tallyhop-Invoke-Key");
    const char* callback = soup_message_headers_get_one(headers, "Tallyhop-Callback");
    const char* error = soup_message_headers_get_one(headers, "Tallyhop-Error");
    const char* origin = soup_message_headers_get_one(headers, "Origin");
    /* The key must equal "bench", while the other three headers only have to be present. The NULL
       test has to precede strcmp, which cannot take a missing header. */
    return key != NULL && strcmp(key, "bench") == 0 && callback != NULL && error != NULL &&
           origin != NULL;
}

static void echo_request_cb(WebKitURISchemeRequest* request, gpointer user_data) {
    (void)user_data;
    const gboolean protocol = reads_protocol(request);
    GByteArray* body = g_byte_array_new();
    GInputStream* input = webkit_uri_scheme_request_get_http_body(request);
    if (input != NULL) {
        guint8 buffer[16384];
        gssize count;
        while ((count = g_input_stream_read(input, buffer, sizeof buffer, NULL, NULL)) > 0) {
            g_byte_array_append(body, buffer, (guint)count);
        }
        g_object_unref(input);
    }
    gsize size = body->len;
    GBytes* bytes = g_byte_array_free_to_bytes(body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)size);
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    if (protocol) {
        soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Tallyhop-Response");
        soup_message_headers_append(headers, "Tallyhop-Response", "ok");
        /* In the header set too, where the shell's page scripts read it to pick the body's form. */
        soup_message_headers_append(headers, "Content-Type", "application/json");
    }
    /* The preflight of a call with headers of its own, answered as the shell answers it. */
    if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "OPTIONS") == 0) {
        soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

/* Splits the message at the first '|' and builds the answering call from the two halves: 7|{"a":1}
   becomes window.__answer(7,{"a":1}). Later bars stay in the payload. Both halves go in unquoted,
   so each has to be a script expression by itself, as JSON text is. A message without a bar gets
   no answer. */
static void echo_message_cb(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                            gpointer web_view) {
    (void)manager;
    char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    char* bar = strchr(text, '|');
    if (bar != NULL) {
        *bar = '\0';
        /* 32 bytes leave room for the call's own text beyond the payload; the string grows by
           itself if the first half is long. */
        GString* script = g_string_sized_new(strlen(bar + 1) + 32);
        g_string_append_printf(script, "window.__answer(%s,%s)", text, bar + 1);
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web_view), script->str,
                                            (gssize)script->len, NULL, NULL, NULL, NULL, NULL);
        g_string_free(script, TRUE);
    }
    g_free(text);
}

static int run_site_mode(const char* proxy) {
    WebKitWebContext* context = webkit_web_context_get_default();
    /* Its web process walled in as the shell's is (same switch), so that the two differ only in
     * what they do, not in where their pages run. */
    const char* unsandboxed = getenv("TALLYHOP_DISABLE_SANDBOX");
    if (unsandboxed == NULL || strcmp(unsandboxed, "1") != 0) {
        webkit_web_context_set_sandbox_enabled(context, TRUE);
    }
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, NULL);
    webkit_website_data_manager_set_network_proxy_settings(
        webkit_web_context_get_website_data_manager(context), WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
        settings);
    webkit_network_proxy_settings_free(settings);
    const char* certificate_file = getenv("TALLYHOP_TEST_CERT");
    if (certificate_file != NULL) {
        GTlsCertificate* certificate = g_tls_certificate_new_from_file(certificate_file, NULL);
        if (certificate != NULL) {
            webkit_web_context_allow_tls_certificate_for_host(context, certificate, "tallyhop.app");
            webkit_web_context_allow_tls_certificate_for_host(context, certificate,
                                                              "www.tallyhop.app");
            g_object_unref(certificate);
        }
    }
    webkit_web_context_register_uri_scheme(context, "ipc", echo_request_cb, NULL, NULL);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    GtkWidget* web_view = webkit_web_view_new_with_user_content_manager(manager);
    webkit_user_content_manager_register_script_message_handler(manager, "ipc");
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(echo_message_cb),
                     web_view);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    /* The shell's opening size (app/main_window.cpp): both programs draw the same area. */
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    gtk_container_add(GTK_CONTAINER(window), web_view);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), "https://tallyhop.app/");
    gtk_main();
    return 0;
}

int main(int argc, char** argv) {
    /* With the default of 1000 the page makes 50 + 5 * 1000 = 5050 calls on each transport. */
    int calls = argc > 1 ? atoi(argv[1]) : 1000;
    gtk_init(&argc, &argv);
    const char* proxy = getenv("TALLYHOP_TEST_PROXY");
    /* An empty variable counts as unset and leaves the program in its own benchmark. */
    if (proxy != NULL && *proxy != '\0') {
        return run_site_mode(proxy);
    }

    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "ipc", scheme_request_cb, NULL, NULL);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    GtkWidget* web_view = webkit_web_view_new_with_user_content_manager(manager);
    webkit_user_content_manager_register_script_message_handler(manager, "ipc");
    /* "ipc" carries the timed calls and "result" the closing report; the names are those the
       page's script uses under messageHandlers. */
    webkit_user_content_manager_register_script_message_handler(manager, "result");
    g_signal_connect(manager, "script-message-received::ipc", G_CALLBACK(ipc_message_cb), web_view);
    g_signal_connect(manager, "script-message-received::result", G_CALLBACK(result_message_cb),
                     NULL);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), web_view);
    gtk_widget_show_all(window);

    char* html = g_strdup_printf(page_template, calls);
    /* The base address gives the inline page an https origin of its own, so its calls to "ipc" are
       cross-origin, as they are from a real site. */
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(web_view), html, "https://bench.invalid/");
    g_free(html);
    /* Runs until result_message_cb has printed the figures and quit the loop. */
    gtk_main();
    return 0;
}
