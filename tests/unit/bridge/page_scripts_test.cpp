/*
 * Checks the JavaScript that a webview is given at document start. PageScripts is built from an
 * invoke key and yields the sender script, which holds that key, and an ordered list of scripts
 * for one set of window options. The tests search the generated text and do not run it. The last
 * test looks at the embedded sources directly, to keep them in step with the names shared with the
 * native side.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

#include <embedded/bridge_scripts.h>

#include "ipc/protocol_names.h"

namespace tallyhop::bridge {
namespace {

// Leaves freeze_prototype at its default, which the order test expects to mean no freezing.
PageScriptOptions main_window() {
    PageScriptOptions options;
    options.window_label = "main";
    options.webview_label = "main";
    options.service_scripts = {"/* service a */", "/* service b */"};
    return options;
}

TEST(PageScripts, SenderHoldsKeyAsJsonStringInItsOwnScope) {
    PageScripts scripts(InvokeKey::from_text("0123456789abcdefghij"));
    const std::string& sender = scripts.sender();
    // Finding the quotes along with the key shows that it was inserted as a complete string
    // literal. It also ensures that the comparison of find and rfind below is not merely npos
    // against npos.
    EXPECT_NE(sender.find("const invokeKey = \"0123456789abcdefghij\";"), std::string::npos);
    EXPECT_NE(sender.find("'ipc://localhost/' + encodeComponent(cmd)"), std::string::npos);
    EXPECT_NE(sender.find("function encodeMessage("), std::string::npos);
    EXPECT_EQ(sender.find("__INVOKE_KEY__\n"), std::string::npos);
    EXPECT_EQ(sender.find("__MESSAGE_ENCODER__"), std::string::npos);
    // The key appears once: never copied onto a page object.
    EXPECT_EQ(sender.find("0123456789abcdefghij"), sender.rfind("0123456789abcdefghij"));
}

TEST(PageScripts, OrderAndPerWebviewParts) {
    PageScripts scripts(InvokeKey::from_text("0123456789abcdefghij"));
    auto list = scripts.document_start_scripts(main_window());
    // Four scripts come from the bridge itself and two from service_scripts, in that order. The
    // size is asserted first because the lines below index the list.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0], embedded::bridge_object_js);
    EXPECT_EQ(list[1], scripts.sender());
    EXPECT_NE(list[2].find("currentWindow: { label: \"main\" }"), std::string::npos);
    EXPECT_NE(list[2].find("currentWebview: { label: \"main\" }"), std::string::npos);
    EXPECT_EQ(list[3].find("Object.freeze(Object.prototype)"), std::string::npos);
    EXPECT_EQ(list[4], "/* service a */");
    EXPECT_EQ(list[5], "/* service b */");

    auto frozen = main_window();
    frozen.freeze_prototype = true;
    EXPECT_NE(scripts.document_start_scripts(frozen)[3].find("Object.freeze(Object.prototype);"),
              std::string::npos);
}

TEST(PageScripts, LabelsAreJsonEscaped) {
    PageScripts scripts(InvokeKey::from_text("0123456789abcdefghij"));
    auto options = main_window();
    options.window_label = "a\"b";
    // The quote in a"b must come out as \" in the script, or it would end the string literal early
    // and the rest of the label would be read as code.
    EXPECT_NE(scripts.document_start_scripts(options)[2].find(R"(label: "a\"b")"),
              std::string::npos);
}

TEST(PageScripts, ScriptsUseTheSharedNames) {
    // The four sources are joined, so a name passes if at least one of them contains it. Renaming
    // a shared constant without changing the scripts fails here.
    std::string all =
        std::string(embedded::bridge_object_js) + std::string(embedded::bridge_sender_js) +
        std::string(embedded::bridge_core_js) + std::string(embedded::bridge_message_encoder_js);
    for (std::string_view name :
         {ipc::names::bridge_object, ipc::names::shell_flag, ipc::names::pattern_member,
          ipc::names::serialize_hook, ipc::names::callback_header, ipc::names::error_header,
          ipc::names::invoke_key_header, ipc::names::response_header, ipc::names::invoke_key_field,
          ipc::names::listeners_function, ipc::names::listeners_object}) {
        EXPECT_NE(all.find(name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace tallyhop::bridge
