/*
 * Follows a page message from its text to the script that answers it. parse_message and
 * answer_script are tested alone first; then the fixture gives texts to MessageTransport::handle
 * and looks at two places: the calls recorded by the handoff and the scripts run in the page. A
 * readable message with the right key ends in the first, and its responder later adds to the
 * second. A malformed one gives a console error, with an error callback added when its key and ids
 * can be used.
 */
#include "bridge/message_transport.h"

#include <gtest/gtest.h>

#include "base/thread_name.h"
#include "transport_fixture.h"

namespace tallyhop::bridge {
namespace {

// The key here must equal the one the handoff's key check accepts, and
// WrongKeyGetsNothingAndOneLine searches for this exact text to replace it.
const char* good_message =
    R"({"cmd":"plugin:opener|open_url","callback":1,"error":2,"payload":{"url":"x"},)"
    R"("options":{"headers":{"X-A":"b"},"customProtocolIpcBlocked":true},)"
    R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"})";

TEST(MessageParse, GoodMessageAndDefaults) {
    auto call = parse_message(good_message);
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:opener|open_url");
    EXPECT_EQ(call->callback, 1u);
    EXPECT_EQ(call->error, 2u);
    EXPECT_EQ(test::value_of(call->arguments), (nlohmann::json{{"url", "x"}}));
    // Sent as "X-A" and looked up as "x-a", so this also checks that header names ignore ASCII
    // case.
    EXPECT_EQ(call->headers.at("x-a"), "b");
    EXPECT_EQ(call->invoke_key, "0123456789abcdefghij");

    // No `options` at all and an unknown member `extra`: the first leaves the headers empty and
    // the second is passed over. The ids are the two ends of the 32-bit range.
    auto bare =
        parse_message(R"({"cmd":"c","callback":4294967295,"error":0,"payload":null,"extra":1,)"
                      R"("__TALLYHOP_INVOKE_KEY__":"k"})");
    ASSERT_TRUE(bare) << bare.error().message;
    EXPECT_TRUE(bare->headers.empty());
    EXPECT_EQ(bare->callback, 4294967295u);
}

TEST(MessageParse, Failures) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "syntax error"},
        {"[1]", "expected a message object"},
        {R"({"callback":1,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "missing field `cmd`"},
        {R"({"cmd":1,"callback":1,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "field `cmd`"},
        {R"({"cmd":"c","callback":-1,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "field `callback`"},
        {R"({"cmd":"c","callback":4294967296,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "field `callback`"},
        {R"({"cmd":"c","callback":1.5,"error":2,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "field `callback`"},
        {R"({"cmd":"c","callback":1,"payload":0,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "missing field `error`"},
        {R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":"k"})",
         "missing field `payload`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":0})",
         "missing field `__TALLYHOP_INVOKE_KEY__`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":0,"options":{"headers":{"a":1}},)"
         R"("__TALLYHOP_INVOKE_KEY__":"k"})",
         "header `a`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":0,"options":{"customProtocolIpcBlocked":1},)"
         R"("__TALLYHOP_INVOKE_KEY__":"k"})",
         "customProtocolIpcBlocked"},
    };
    // Only a fragment is looked for, so the wording around the field name may change without
    // breaking these cases.
    for (const auto& [text, fragment] : cases) {
        auto call = parse_message(text);
        ASSERT_FALSE(call) << text;
        EXPECT_NE(call.error().message.find(fragment), std::string::npos) << call.error().message;
    }
}

// The kind of result chooses the id: a success goes to the first one (1) and an error to the
// second (2). JSON text is put in as it stands, bytes become an array of decimal numbers, and an
// error message becomes a quoted JSON string.
TEST(MessageAnswer, Scripts) {
    EXPECT_EQ(answer_script(1, 2, ipc::CallResult::json("true")),
              "window.__TALLYHOP__.runCallbackPair([1, true])");
    EXPECT_EQ(answer_script(1, 2, ipc::CallResult::bytes({0, 7, 255})),
              "window.__TALLYHOP__.runCallbackPair([1, [0,7,255]])");
    EXPECT_EQ(answer_script(1, 2, ipc::CallResult::error_message("no")),
              "window.__TALLYHOP__.runCallbackPair([2, \"no\"])");
}

// Members are initialised in the order declared, and this order matters: `caller` is built from
// `webview`, and `transport` from the handoff's key check. The script function captures `this` and
// appends to `scripts`, so a caller must not be used after its test has ended.
class MessageTransportTest : public ::testing::Test {
protected:
    test::RecordingHandoff handoff;
    std::vector<std::string> scripts;
    // Stands for the life of the page's webview; a test resets it to act as if the webview had
    // gone.
    std::shared_ptr<int> webview = std::make_shared<int>();
    platform::PageCaller caller{
        "main", "main-window", [this](std::string script) { scripts.push_back(std::move(script)); },
        webview};
    MessageTransport transport{handoff.key_check()};
};

TEST_F(MessageTransportTest, CallGoesOnWithFrameOriginAndIsAnsweredBySCript) {
    transport.handle(caller, "https://tallyhop.app/page?q#f", good_message);
    // Has to stop the test on failure, since the lines below index the first call.
    ASSERT_EQ(handoff.calls->size(), 1u);
    // The origin keeps the query and the fragment of the frame's URL.
    EXPECT_EQ((*handoff.calls)[0].call.origin.href(), "https://tallyhop.app/page?q#f");
    (*handoff.calls)[0].respond(ipc::CallResult::error_message("Command x not allowed by ACL"));
    EXPECT_EQ((*handoff.calls)[0].webview_label, "main");
    EXPECT_EQ((*handoff.calls)[0].window_label, "main-window");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0],
              "window.__TALLYHOP__.runCallbackPair([2, \"Command x not allowed by ACL\"])");
}

TEST_F(MessageTransportTest, UnreadableTextIsAConsoleError) {
    transport.handle(caller, "https://tallyhop.app/", R"({"cmd":"c"})");
    ASSERT_EQ(scripts.size(), 1u);
    // With only `cmd` given, `callback` is the first field found missing. There are no ids to
    // answer on, so the console error is the whole script.
    EXPECT_EQ(scripts[0], R"(console.error("missing field `callback`"))");
    EXPECT_TRUE(handoff.calls->empty());
}

TEST_F(MessageTransportTest, DroppedQuietly) {
    // The webview is still alive here, so the unusable frame URL alone must cause the drop.
    transport.handle(caller, "not a url", good_message);
    // From here on the URL is good, so the ended webview is the reason. The unreadable text shows
    // that even the console error is held back.
    webview.reset();
    transport.handle(caller, "https://tallyhop.app/", good_message);
    transport.handle(caller, "https://tallyhop.app/", "garbage");
    EXPECT_TRUE(scripts.empty());
    EXPECT_TRUE(handoff.calls->empty());
}

TEST_F(MessageTransportTest, WrongKeyGetsNothingAndOneLine) {
    std::string text = good_message;
    // The new key has the same length and differs only in its last character, so a comparison of
    // length or of a prefix would let it through.
    text.replace(text.find("0123456789abcdefghij"), 20, "0123456789abcdefghiX");
    ::testing::internal::CaptureStderr();
    transport.handle(caller, "https://tallyhop.app/", text);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scripts.empty());
    EXPECT_TRUE(handoff.calls->empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    // These 19 characters begin both the right key and the one sent, so a log line that printed
    // either of them would be caught.
    EXPECT_EQ(err.find("0123456789abcdefghi"), std::string::npos);
}

// A message whose ids and key can be read gets its error callback besides the console error; the
// reason is the same text in both.
TEST_F(MessageTransportTest, MalformedMessageWithTheKeyIsAnsweredOnItsErrorCallback) {
    const std::string key = R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij")";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"({"cmd":"c","callback":1,"error":2,)" + key + "}", "missing field `payload`"},
        {R"({"cmd":7,"callback":1,"error":2,"payload":{},)" + key + "}", "field `cmd`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":{},"options":{"headers":{"a":[]}},)" + key +
             "}",
         "header `a`"},
        {R"({"cmd":"c","callback":1,"error":2,"payload":)" + deep + "," + key + "}",
         "nested deeper than 128 levels"},
        {"{" + key + R"(,"error":2,"payload":)" + deep + R"(,"callback":1})",
         "nested deeper than 128 levels"},
    };
    for (const auto& entry : cases) {
        const std::string& text = entry.first;
        const std::string& reason = entry.second;
        // One fixture serves all the cases, so the scripts of the case before are removed to keep
        // the count at one.
        scripts.clear();
        // The small stack matters for the payloads 100000 levels deep: neither finding the fault
        // nor finding the ids may recurse per level.
        ASSERT_TRUE(run_on_thread_with_stack("small-stack", 256 * 1024, [&] {
            transport.handle(caller, "https://tallyhop.app/", text);
        }));
        ASSERT_EQ(scripts.size(), 1u) << reason;
        const std::string& script = scripts[0];
        const std::string answer = ";window.__TALLYHOP__.runCallbackPair([2, ";
        // The script has the form console.error(V);window.__TALLYHOP__.runCallbackPair([2, V]).
        // The split falls at the semicolon, which leaves the console part before it and the second
        // V after the searched text.
        auto split = script.find(answer);
        ASSERT_NE(split, std::string::npos) << script;
        EXPECT_NE(script.find(reason), std::string::npos) << script;
        // The same JSON string goes to the console and to the callback.
        std::string value = script.substr(split + answer.size());
        ASSERT_TRUE(value.ends_with("])")) << script;
        // Removes the closing "])" and leaves V with its quotes, ready to be put back into the
        // console part for an exact comparison.
        value.resize(value.size() - 2);
        EXPECT_EQ(script.substr(0, split), "console.error(" + value + ")");
    }
    EXPECT_TRUE(handoff.calls->empty());
}

// Without the right key, or without readable ids, a malformed message gets the console error only.
TEST_F(MessageTransportTest, MalformedMessageWithoutKeyOrIdsGetsNoCallback) {
    // In the first three the ids are readable but the key is wrong, not a string or missing. In
    // the next three the key is right but `error` cannot be used; in the third of these it is 2
    // and then null, and the last value counts. The final two are an object that is never closed
    // and a message inside an array.
    const char* cases[] = {
        R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghiX"})",
        R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":7})",
        R"({"cmd":"c","callback":1,"error":2})",
        R"({"cmd":"c","callback":1,"error":-2,"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"})",
        R"({"cmd":"c","callback":1,"error":[2],"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"})",
        (R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij",)"
         R"("error":null})"),
        R"({"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij")",
        R"([{"cmd":"c","callback":1,"error":2,"__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"}])",
    };
    for (const char* text : cases) {
        scripts.clear();
        transport.handle(caller, "https://tallyhop.app/", text);
        ASSERT_EQ(scripts.size(), 1u) << text;
        EXPECT_TRUE(scripts[0].starts_with("console.error(")) << text;
        // The shorter name is searched for, so a call to any page function whose name begins that
        // way is found, runCallbackPair included.
        EXPECT_EQ(scripts[0].find("runCallback"), std::string::npos) << text;
    }
    // The recorded calls are not cleared between cases, so one check at the end covers them all.
    EXPECT_TRUE(handoff.calls->empty());
}

// Half of a surrogate pair has no UTF-8 form, so each becomes U+FFFD, the bytes EF BF BD. The
// command, a member name and a member value are all checked, and the message is still handed on,
// not refused.
TEST_F(MessageTransportTest, LoneSurrogatesReachTheCallAsReplacementCharacters) {
    transport.handle(caller, "https://tallyhop.app/",
                     R"({"cmd":"a\ud800","callback":1,"error":2,"payload":{"\udc00":"\ud800"},)"
                     R"("__TALLYHOP_INVOKE_KEY__":"0123456789abcdefghij"})");
    ASSERT_EQ(handoff.calls->size(), 1u);
    const ipc::BridgeCall& call = (*handoff.calls)[0].call;
    EXPECT_EQ(call.command, "a\xEF\xBF\xBD");
    EXPECT_EQ(test::value_of(call.arguments), (nlohmann::json{{"\xEF\xBF\xBD", "\xEF\xBF\xBD"}}));
}

}  // namespace
}  // namespace tallyhop::bridge
