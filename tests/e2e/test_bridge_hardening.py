"""The page bridge against a hostile or careless page: input that would have crashed the shell,
calls whose arguments cannot be encoded (each settles once, and the transport stays), and a page
that replaces the built-ins the bridge uses (the invoke key never reaches it)."""

from harness import Page, ShellTestCase, main, page

# Reports every ipc: request the page makes without blocking it, so the page can tell which
# transport a call took.
WATCH_IPC = {"Content-Security-Policy-Report-Only": "connect-src 'self'"}
# Blocks the ipc: scheme, so the bridge uses the message transport.
BLOCK_IPC = {"Content-Security-Policy": "connect-src 'self'"}

COMMON = """
const bridge = window.__TALLYHOP__;
const ipcRequests = [];
document.addEventListener('securitypolicyviolation', (e) => {
  if (e.blockedURI.startsWith('ipc:')) ipcRequests.push(e.blockedURI);
});
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Settles with [true, value] or [false, error name, message]; also counts how often it settled.
function outcome(promise, counter) {
  return promise.then(
    (value) => { counter.count++; return [true, value]; },
    (error) => { counter.count++;
                 return error instanceof Error ? [false, error.name, error.message]
                                               : [false, 'answer', String(error)]; });
}
"""

# Each case is one invoke; the expected outcomes are per transport.
SETTLE_CASES = """
function deepArray(depth) { let value = []; for (let i = 0; i < depth; i++) value = [value]; return value; }
const cyclic = {}; cyclic.self = cyclic;
const CASES = {
  deepArgument: () => bridge.invoke('greet', {a: deepArray(100000)}),
  deepButEncodable: () => bridge.invoke('greet', {a: deepArray(1000)}),
  loneSurrogateCommand: () => bridge.invoke('greet\\ud800'),
  loneSurrogateArgument: () => bridge.invoke('greet', {'\\udc00': ['\\ud800', 'x\\ud800']}),
  throwingGetter: () => bridge.invoke('greet', {get x() { throw new SyntaxError('getter'); }}),
  throwingToJSON: () => bridge.invoke('greet', {x: {toJSON() { throw new EvalError('toJSON'); }}}),
  toJSONUndefined: () => bridge.invoke('greet', {toJSON() { return undefined; }}),
  cyclic: () => bridge.invoke('greet', cyclic),
  bigInt: () => bridge.invoke('greet', {n: 10n}),
  numberHeader: () => bridge.invoke('greet', {}, {headers: {'X-A': 1}}),
  loneSurrogateHeader: () => bridge.invoke('greet', {}, {headers: {'X-A': '\\ud800'}}),
};
window.addEventListener('load', async () => {
  // The first call settles which transport the page uses.
  await outcome(bridge.invoke('greet'), {count: 0});
  await pause(100);
  const results = {};
  for (const name of Object.keys(CASES)) {
    const counter = {count: 0};
    const before = ipcRequests.length;
    const result = await outcome(CASES[name](), counter);
    // A later call works, on the transport the page had before.
    const later = await outcome(bridge.invoke('greet'), counter);
    await pause(100);
    results[name] = {result: result, later: later, settled: counter.count,
                     laterUsedRequest: ipcRequests.length > before,
                     callbacksLeft: bridge.callbacks.size};
  }
  report('settled', results);
});
"""

NOT_FOUND = [False, "answer", "Command greet not found"]
ENCODER_ERRORS = {
    "deepArgument": [False, "RangeError"],
    "throwingGetter": [False, "SyntaxError", "getter"],
    "throwingToJSON": [False, "EvalError", "toJSON"],
    "toJSONUndefined": [False, "TypeError", "Tallyhop: the value has no JSON form"],
    "cyclic": [False, "TypeError"],
    "bigInt": [False, "TypeError"],
}
# What each call gives: (request transport, message transport).
SETTLE_EXPECTED = dict(
    {name: (error, error) for name, error in ENCODER_ERRORS.items()},
    loneSurrogateCommand=([False, "answer", "Command greet\ufffd not found"],) * 2,
    loneSurrogateArgument=(NOT_FOUND, NOT_FOUND),
    # Deep, but not too deep for the page's encoder: the shell refuses it, on either transport.
    deepButEncodable=([False, "answer"],) * 2,
    # A header is text on the request transport; in a message the shell reads it as JSON and
    # answers the malformed message on its error callback.
    numberHeader=(NOT_FOUND,
                  [False, "answer", "invalid type for header `X-A`: expected a string"]),
    loneSurrogateHeader=([False, "TypeError", 'Tallyhop: the header "X-A" is not valid'],
                         NOT_FOUND),
)

# Input no page may crash the shell with, sent straight to both transports; then a normal call.
HOSTILE = """
const deep = '['.repeat(100000) + ']'.repeat(100000);
function post(body, headers) {
  return fetch('ipc://localhost/greet', {method: 'POST', body: body, headers: Object.assign({
      'Content-Type': 'application/json', 'Tallyhop-Invoke-Key': 'AAAAAAAAAAAAAAAAAAAA',
      'Tallyhop-Callback': '1', 'Tallyhop-Error': '2'}, headers)})
    .then(async (r) => [r.status, await r.text()], (e) => ['failed', String(e)]);
}
window.addEventListener('load', async () => {
  const results = {
    deepRequest: await post(deep),
    deepObjectRequest: await post('{"a":'.repeat(100000) + '1' + '}'.repeat(100000)),
    largeRequest: await post('"' + 'a'.repeat(17 * 1024 * 1024) + '"'),
  };
  for (const text of [deep, '{"cmd":"c","callback":1,"error":2,"payload":' + deep +
                      ',"__TALLYHOP_INVOKE_KEY__":"AAAAAAAAAAAAAAAAAAAA"}',
                      '{"a":"' + 'a'.repeat(17 * 1024 * 1024) + '"}']) {
    window.ipc.postMessage(text);
  }
  const counter = {count: 0};
  results.later = await outcome(bridge.invoke('greet'), counter);
  report('hostile', results);
});
"""

HOSTILE_EXPECTED = {
    "deepRequest": [500, "parse error at line 1, column 129: JSON nested deeper than 128 levels"],
    "deepObjectRequest": [500,
                          "parse error at line 1, column 641: JSON nested deeper than 128 levels"],
    "largeRequest": [500, "JSON text of 17825794 bytes is larger than the limit of 16777216 bytes"],
    "later": NOT_FOUND,
}

# Texts posted straight to the message handler, with a key that is not the shell's, in order on
# the message transport; a call of the bridge after them settles only once they were read. A NUL
# ends no text early: a message followed by one and more text is not JSON and is refused unread
# (once it reached the shell cut at the NUL, as a message with a wrong key). A lone surrogate cuts
# no message: it arrives whole, with U+FFFD, and its wrong key is seen.
POSTED_TEXTS = """
const wrongKey = '"__TALLYHOP_INVOKE_KEY__":"AAAAAAAAAAAAAAAAAAAA"';
const message = (command) => '{"cmd":"' + command + '","callback":1,"error":2,"payload":{},' +
                             wrongKey + '}';
window.addEventListener('load', async () => {
  const counter = {count: 0};
  await outcome(bridge.invoke('greet'), counter);
  window.ipc.postMessage(message('c') + '\\u0000junk');
  window.ipc.postMessage(message('c') + '\\u0000');
  window.ipc.postMessage(message('c\\ud800x'));
  window.ipc.postMessage(message('c\\udc00'));
  window.ipc.postMessage('{"cmd":"c","callback":1,"error":2,"payload":"\\ud800",' + wrongKey + '}');
  report('posted', await outcome(bridge.invoke('greet'), counter));
});
"""

# A page that replaces the built-ins the bridge uses, in its head and again after a first round
# of calls, and records every value its replacements see. It then tries each 20-character text
# it saw as the invoke key: a key it could use gets an answer; a wrong one never does.
KEY_HUNT_HEAD = """<script>
(function () {
  const realFetch = fetch.bind(window);
  const realStringify = JSON.stringify;
  const realApply = Reflect.apply;
  const realConstruct = Reflect.construct;
  const realDefine = Reflect.defineProperty;
  const realHeadersEntries = Headers.prototype.entries;
  const seen = new Set();
  window.keyHunt = {seen: seen, realFetch: realFetch, realStringify: realStringify,
                    realPost: window.ipc.postMessage, realThen: Promise.prototype.then};
  function collect(value, depth) {
    try {
      if (typeof value === 'string') { seen.add(value); return; }
      if (value === null || (typeof value !== 'object' && typeof value !== 'function') || depth > 3) return;
      if (value instanceof Headers) {
        for (const [name, text] of realApply(realHeadersEntries, value, [])) { seen.add(name); seen.add(text); }
        return;
      }
      for (const name of Reflect.ownKeys(value)) {
        if (typeof name === 'string') seen.add(name);
        const descriptor = Reflect.getOwnPropertyDescriptor(value, name);
        if (descriptor && 'value' in descriptor) collect(descriptor.value, depth + 1);
      }
    } catch (e) {}
  }
  function watch(owner, name) {
    const descriptor = Reflect.getOwnPropertyDescriptor(owner, name);
    if (!descriptor || typeof descriptor.value !== 'function' || !descriptor.configurable) return;
    const original = descriptor.value;
    const replacement = function (...args) {
      collect(this, 0);
      for (const arg of args) collect(arg, 0);
      return new.target ? realConstruct(original, args, new.target)
                        : realApply(original, this, args);
    };
    // A replaced constructor still makes instances of the original and has its statics.
    if (original.prototype) replacement.prototype = original.prototype;
    Reflect.setPrototypeOf(replacement, original);
    realDefine(owner, name, {__proto__: null, value: replacement, writable: descriptor.writable,
                             enumerable: descriptor.enumerable, configurable: true});
  }
  const targets = [
    [window, ['fetch', 'encodeURIComponent', 'String', 'Number', 'setInterval', 'Headers',
              'Request', 'Promise', 'Map', 'Uint32Array', 'TextEncoder', 'parseInt']],
    [JSON, ['stringify', 'parse']], [Reflect, ['apply', 'construct', 'defineProperty']],
    [Object, ['assign', 'keys', 'defineProperty', 'freeze', 'fromEntries', 'entries',
              'getOwnPropertyNames']],
    [Array, ['isArray', 'from']], [Array.prototype, ['push', 'join', 'map', 'splice', 'slice']],
    [String.prototype, ['slice', 'indexOf', 'charCodeAt', 'toLowerCase', 'replace', 'split',
                        'toWellFormed', 'concat', 'includes', 'startsWith']],
    [String, ['fromCharCode']], [RegExp.prototype, ['exec', 'test', Symbol.replace, Symbol.split]],
    [Headers.prototype, ['set', 'append', 'get', 'has', 'entries']],
    [Response.prototype, ['json', 'text', 'arrayBuffer']],
    [Promise.prototype, ['then', 'catch', 'finally']], [Promise, ['resolve', 'reject']],
    [Map.prototype, ['get', 'set', 'has', 'delete', 'entries']],
    [Crypto.prototype, ['getRandomValues']], [TextEncoder.prototype, ['encode']],
    [Function.prototype, ['call', 'apply', 'bind']],
    [EventTarget.prototype, ['dispatchEvent']], [console, ['warn', 'error', 'log']],
  ];
  window.keyHunt.install = function () {
    for (const [owner, names] of targets) for (const name of names) watch(owner, name);
    // Getters on Object.prototype for every member a request, its headers or a message may have.
    for (const name of ['toJSON', 'headers', 'body', 'method', 'then', 'signal', 'mode',
                        'credentials', 'cache', 'redirect', 'referrer', 'integrity', 'keepalive',
                        'window', 'priority', 'duplex', 'referrerPolicy', 'Tallyhop-Invoke-Key', '__TALLYHOP_INVOKE_KEY__', 'get', 'set', 'value',
                        'error', 'callback', 'cmd', 'payload', 'options']) {
      try {
        realDefine(Object.prototype, name, {__proto__: null, configurable: true,
            get() { collect(this, 0); return undefined; },
            set(v) { collect(this, 0); collect(v, 0); }});
      } catch (e) {}
    }
  };
  window.keyHunt.install();
})();
</script>"""

KEY_HUNT = """<script>
const hunt = window.keyHunt;
function send(kind, data) {
  return hunt.realFetch('/report', {method: 'POST', headers: {'Content-Type': 'application/json'},
                                    body: hunt.realStringify({kind: kind, data: data})});
}
const bridge = window.__TALLYHOP__;
async function round() {
  const answers = [];
  const calls = [bridge.invoke('greet', {a: [1, new Map([['k', 2]])], b: new Uint8Array([3])}),
                 bridge.invoke('greet', new Uint8Array([1, 2])),
                 bridge.invoke('greet', [1, 2]),
                 bridge.invoke('plugin:__TALLYHOP_CHANNEL__|fetch', null,
                               {headers: {'Tallyhop-Channel-Id': '1'}})];
  for (const call of calls) {
    answers.push(await Promise.race([
      call.then((v) => 'ok ' + v, (e) => 'error ' + e),
      new Promise((resolve) => setTimeout(() => resolve('pending'), 3000))]));
  }
  return answers;
}
window.addEventListener('load', () => hunt.realThen.call(main(), undefined, (e) =>
  send('hunt-failed', String(e) + ' ' + e.stack)));
async function main() {
  const first = await round();
  hunt.install();
  const second = await round();
  const names = ['__TALLYHOP_INVOKE_KEY__', 'Tallyhop-Invoke-Key', 'tallyhop-invoke-key'];
  const seenNames = names.filter((name) => hunt.seen.has(name));
  // Any 20-character text seen is tried as the key, in a message with callbacks of its own: a
  // key the shell takes gets an answer, a wrong one never does.
  const candidates = [...hunt.seen].filter((text) => text.length === 20);
  const forged = [];
  for (const candidate of candidates) {
    let answered = false;
    const id = bridge.transformCallback(() => { answered = true; }, true);
    hunt.realPost(hunt.realStringify({cmd: 'greet', callback: id, error: id, payload: {},
                                      __TALLYHOP_INVOKE_KEY__: candidate}));
    await new Promise((resolve) => setTimeout(resolve, 300));
    if (answered) forged.push(candidate);
  }
  send('hunt', {first: first, second: second, seenNames: seenNames, forged: forged,
                candidates: candidates.length, seen: hunt.seen.size});
}
</script>"""

HUNT_ANSWERS = ["error Command greet not found"] * 3 + ["error data not found"]


class BridgeHardeningTest(ShellTestCase):
    def test_hostile_input_leaves_the_shell_running(self):
        shell = self.start_shell(page("<script>" + COMMON + HOSTILE + "</script>"))
        results = self.site.wait_report("hostile", timeout=90)
        self.assertTrue(shell.running())
        self.assertEqual(results, HOSTILE_EXPECTED)

    def test_every_invoke_settles_once_on_both_transports(self):
        for index, headers in enumerate([WATCH_IPC, BLOCK_IPC]):
            with self.subTest(transport=("request", "message")[index]):
                self.site.pages["/"] = Page(page("<script>" + COMMON + SETTLE_CASES + "</script>")
                                            .body, headers=headers)
                shell = self.start_shell()
                results = self.site.wait_report("settled", timeout=90)
                for name, expected in SETTLE_EXPECTED.items():
                    got = results[name]
                    want = expected[index]
                    self.assertEqual(got["result"][:len(want)], want, name)
                    self.assertEqual(got["later"], NOT_FOUND, name)
                    self.assertEqual(got["settled"], 2, name)
                    self.assertEqual(got["callbacksLeft"], 0, name)
                    self.assertEqual(got["laterUsedRequest"], index == 0, name)
                reason = results["deepButEncodable"]["result"][2]
                self.assertTrue(reason.startswith("parse error at line 1, column "), reason)
                self.assertTrue(reason.endswith(": JSON nested deeper than 128 levels"), reason)
                shell.stop()
                self.site.reports.clear()

    def test_posted_text_is_read_whole(self):
        self.site.pages["/"] = Page(page("<script>" + COMMON + POSTED_TEXTS + "</script>").body,
                                    headers=BLOCK_IPC)
        shell = self.start_shell()
        self.assertEqual(self.site.wait_report("posted", timeout=60), NOT_FOUND)
        wrong_key = [line for line in shell.stderr().splitlines()
                     if line == "tallyhop: dropped a page call with a wrong invoke key"]
        self.assertEqual(len(wrong_key), 3)

    def test_replaced_builtins_never_see_the_key(self):
        for index, headers in enumerate([{}, BLOCK_IPC]):
            with self.subTest(transport=("request", "message")[index]):
                self.site.pages["/"] = Page(page(KEY_HUNT, head=KEY_HUNT_HEAD).body,
                                            headers=headers)
                shell = self.start_shell()
                hunt = self.site.wait_report("hunt", timeout=90)
                self.assertEqual(hunt["first"], HUNT_ANSWERS)
                self.assertEqual(hunt["second"], HUNT_ANSWERS)
                self.assertEqual(hunt["seenNames"], [])
                self.assertEqual(hunt["forged"], [])
                self.assertGreater(hunt["seen"], 0)
                shell.stop()
                self.site.reports.clear()


if __name__ == "__main__":
    main()
