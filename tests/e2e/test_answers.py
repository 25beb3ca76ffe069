"""Answers on their way to the page: many answers that reach the main loop together each settle
their own call, an event emitted before an answer reaches the page first, a listener that throws
does not stop the scripts after it, an answer that comes after its window has closed is
dropped without harm, and a channel carries messages on both sides of its inline limits and of a
MiB (parked and fetched), in order and whole, on both transports. The shell here is the test build plus the commands of
tests/e2e/shell/answers_shell.cpp (TALLYHOP_ANSWERS_SHELL), which answer from worker threads."""

import os

from harness import Page, ShellTestCase, main, page, wait_until

# Blocks the "ipc" scheme for fetch, so the bridge takes the message transport.
MESSAGES_ONLY = {"Content-Security-Policy": "connect-src 'self'"}

CALLS = 150

# Each number is called twice at once: "echo" answers it, "emit_then_answer" emits it as an
# event and then answers it. The listener throws for every even number.
ORDER = """<script>
window.addEventListener('load', async () => {
  const bridge = window.__TALLYHOP__;
  const seen = new Set();
  let thrown = 0;
  const handler = bridge.transformCallback((event) => {
    seen.add(event.payload.n);
    if (event.payload.n %% 2 === 0) {
      thrown++;
      throw new Error('listener ' + event.payload.n);
    }
  });
  await bridge.invoke('plugin:event|listen',
                      {event: 'answers-event', target: {kind: 'Any'}, handler: handler});
  const calls = [];
  for (let n = 0; n < %d; n++) {
    calls.push(bridge.invoke('plugin:answers|echo', {n: n}).then(
        (value) => value === n ? 'ok' : 'echo ' + n + ' got ' + value));
    calls.push(bridge.invoke('plugin:answers|emit_then_answer', {n: n}).then(
        (value) => value !== n ? 'emit ' + n + ' got ' + value
                               : seen.has(n) ? 'ok' : 'answer ' + n + ' before its event'));
  }
  const outcomes = await Promise.all(calls);
  report('order', {wrong: outcomes.filter((outcome) => outcome !== 'ok'),
                   settled: outcomes.length, events: seen.size, thrown: thrown});
});
</script>""" % CALLS

AFTER_CLOSE = page("""<script>
window.addEventListener('load', () => {
  window.__TALLYHOP__.invoke('plugin:answers|after_close', {n: 7}).then(
      (value) => report('answered', value), (error) => report('answered', String(error)));
});
</script>""")


# The sizes on both sides of the inline limits (8191 bytes of JSON text, 1023 bytes), and a MiB
# of each, which the page fetches from where the shell parked it.
JSON_SIZES = [2, 8191, 8192, 1 << 20]
BYTE_SIZES = [0, 1023, 1024, 1 << 20]

STREAM = page("""<script>
window.addEventListener('load', async () => {
  const bridge = window.__TALLYHOP__;
  const received = [];
  let end = null;
  let done;
  const ended = new Promise((resolve) => { done = resolve; });
  const id = bridge.transformCallback((message) => {
    if (message.end) {
      end = message.index;
      done();
    } else {
      received.push(message);
    }
  });
  const sent = await bridge.invoke('plugin:answers|stream',
                                   {channel: '__CHANNEL__:' + id, json: %s, bytes: %s});
  await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, 20000))]);
  // Fetched messages may come after later inline ones: the index gives the order.
  for (let i = 0; i < 100 && received.length < sent; i++) {
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  received.sort((a, b) => a.index - b.index);
  const seen = received.map((m) => {
    if (typeof m.message === 'string') {
      return {index: m.index, json: m.message.length + 2, letters: /^a*$/.test(m.message)};
    }
    const bytes = new Uint8Array(m.message);
    return {index: m.index, bytes: bytes.length,
            counting: bytes.every((b, i) => b === i %% 251)};
  });
  report('stream', {sent: sent, end: end, seen: seen});
});
</script>""" % (JSON_SIZES, BYTE_SIZES))


class AnswersTest(ShellTestCase):
    def start_answers_shell(self, served):
        binary = os.environ.get("TALLYHOP_ANSWERS_SHELL")
        self.assertTrue(binary, "TALLYHOP_ANSWERS_SHELL is not set: the answers test shell")
        self.site.pages["/"] = served
        shell = self.shell()
        shell.binary = binary
        shell.start()
        shell.wait_window()
        return shell

    def test_answers_settle_their_own_calls_after_the_events_before_them(self):
        shell = self.start_answers_shell(Page(page(ORDER).body, headers=MESSAGES_ONLY))
        order = self.site.wait_report("order", timeout=60)
        self.assertEqual(order, {"wrong": [], "settled": 2 * CALLS, "events": CALLS,
                                 "thrown": CALLS // 2})
        self.assertTrue(shell.running())

    def test_many_answers_on_the_request_transport_settle_their_own_calls(self):
        self.start_answers_shell(page(ORDER))
        order = self.site.wait_report("order", timeout=60)
        self.assertEqual((order["settled"], order["events"], order["thrown"]),
                         (2 * CALLS, CALLS, CALLS // 2))
        # Events and answers take different ways to the page here, so only the answers' own
        # values are checked.
        self.assertEqual([outcome for outcome in order["wrong"] if "before its event" not in outcome],
                         [])

    def answer_after_close(self, served):
        shell = self.start_answers_shell(served)
        wait_until(lambda: "after_close: waiting" in shell.stderr(), what="the call")
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(30), 0)
        stderr = shell.stderr()
        self.assertIn("after_close: answered after the window closed", stderr)
        self.assertNotIn("CRITICAL", stderr)
        self.assertEqual(self.site.reports_of("answered"), [])

    def test_an_answer_after_its_window_closed_is_dropped_on_the_request_transport(self):
        self.answer_after_close(AFTER_CLOSE)

    def test_an_answer_after_its_window_closed_is_dropped_on_the_message_transport(self):
        self.answer_after_close(Page(AFTER_CLOSE.body, headers=MESSAGES_ONLY))

    def channel_messages(self, served):
        self.start_answers_shell(served)
        stream = self.site.wait_report("stream", timeout=60)
        count = len(JSON_SIZES) + len(BYTE_SIZES)
        self.assertEqual((stream["sent"], stream["end"]), (count, count))
        expected = [{"index": i, "json": size, "letters": True}
                    for i, size in enumerate(JSON_SIZES)]
        expected += [{"index": len(JSON_SIZES) + i, "bytes": size, "counting": True}
                     for i, size in enumerate(BYTE_SIZES)]
        self.assertEqual(stream["seen"], expected)

    def test_channels_carry_small_and_large_messages_on_the_request_transport(self):
        self.channel_messages(STREAM)

    def test_channels_carry_small_and_large_messages_on_the_message_transport(self):
        self.channel_messages(Page(STREAM.body, headers=MESSAGES_ONLY))

if __name__ == "__main__":
    main()
