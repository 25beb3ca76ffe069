// The bridge's page scripts outside a web view, where the page's built-ins can be scripted: the
// callback registry and the message encoder. (The web view itself is tested end to end.)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const vm = require('node:vm');

const root = path.resolve(__dirname, '..', '..');
const source = (file) => fs.readFileSync(path.join(root, file), 'utf8');

// A page realm with the bridge object and core; `randoms` are the values the random source gives.
function pageWithBridge(randoms) {
  class Crypto {
    getRandomValues(cell) {
      assert.ok(randoms.length > 0, 'the random source was asked more often than scripted');
      cell[0] = randoms.shift();
      return cell;
    }
  }
  const context = vm.createContext({
    Crypto,
    crypto: new Crypto(),
    console,
    setInterval,
    clearInterval,
  });
  context.window = vm.runInContext('this', context);
  vm.runInContext(source('bridge/scripts/bridge_object.js'), context);
  vm.runInContext(
    source('bridge/scripts/bridge_core.js').replace('/* __FREEZE_PROTOTYPE__ */', ''),
    context
  );
  return context;
}

test('a callback id already in use is drawn again', () => {
  const page = pageWithBridge([7, 7, 7, 9, 7]);
  const bridge = page.window.__TALLYHOP__;
  const seen = [];
  const first = bridge.transformCallback((value) => seen.push(['first', value]), true);
  const second = bridge.transformCallback((value) => seen.push(['second', value]), true);
  assert.equal(first, 7);
  assert.equal(second, 9);
  bridge.runCallback(second, 'b');
  bridge.runCallback(first, 'a');
  assert.deepEqual(seen, [
    ['second', 'b'],
    ['first', 'a'],
  ]);
  // Both once-callbacks are gone, so the id is free again.
  assert.equal(bridge.transformCallback(() => {}, false), 7);
});

test('two invokes whose ids collide each settle once with their own answer', async () => {
  // Call one takes 5 and 6; call two draws 5 and 6 again before it gets 8 and 9.
  const page = pageWithBridge([5, 6, 5, 6, 8, 9]);
  const bridge = page.window.__TALLYHOP__;
  const sent = [];
  Object.defineProperty(bridge, 'postMessage', { value: (message) => sent.push(message) });
  const one = bridge.invoke('one');
  const two = bridge.invoke('two');
  assert.deepEqual(
    sent.map((m) => [m.cmd, m.callback, m.error]),
    [
      ['one', 5, 6],
      ['two', 8, 9],
    ]
  );
  bridge.runCallback(9, 'two failed');
  bridge.runCallback(5, 'one done');
  assert.equal(await one, 'one done');
  await assert.rejects(two, (e) => e === 'two failed');
  assert.equal(bridge.callbacks.size, 0);
});

// The encoder, as the sender script holds it; without String.prototype.toWellFormed, as older
// web views have it, when `native` is false.
function encoder(native = true) {
  const context = vm.createContext({});
  if (!native) {
    vm.runInContext('delete String.prototype.toWellFormed', context);
  }
  vm.runInContext(source('bridge/scripts/bridge_message_encoder.js'), context);
  return vm.runInContext('messageEncoder', context);
}

for (const native of [true, false]) {
test(`encoded JSON never holds a lone surrogate (native toWellFormed: ${native})`, () => {
  const { encodeJson, wellFormed } = encoder(native);
  const cases = [
    ['\ud800', '"\\ufffd"'],
    ['a\udc00b', '"a\\ufffdb"'],
    ['\ud83d\ude00', '"\ud83d\ude00"'],
    ['\ud800\ud83d\ude00\udfff', '"\\ufffd\ud83d\ude00\\ufffd"'],
    ['\\ud800', '"\\\\ud800"'],
    ['\\\ud800', '"\\\\\\ufffd"'],
    [{ '\ud800': ['\udc00'] }, '{"\\ufffd":["\\ufffd"]}'],
    ['plain \u0001', '"plain \\u0001"'],
  ];
  for (const [value, expected] of cases) {
    assert.equal(encodeJson(value), expected, JSON.stringify(value));
    assert.doesNotThrow(() => decodeURIComponent(encodeURIComponent(JSON.parse(encodeJson(value)))));
  }
  assert.equal(wellFormed('x\ud800y\udc00\ud83d\ude00'), 'x\ufffdy\ufffd\ud83d\ude00');
  assert.equal(wellFormed('\ud800\ud800\udc00\udbff'), '\ufffd\ud800\udc00\ufffd');
});
}

test('a value without a JSON form is an encoder error', () => {
  const { encodeJson, encodeMessage } = encoder();
  const cyclic = {};
  cyclic.self = cyclic;
  let deep = [];
  for (let i = 0; i < 1000000; i++) {
    deep = [deep];
  }
  const cases = [
    [cyclic, TypeError],
    [{ n: 1n }, TypeError],
    [{ get x() { throw new SyntaxError('getter'); } }, SyntaxError],
    [{ toJSON() { throw new EvalError('toJSON'); } }, EvalError],
    [{ toJSON() { return undefined; } }, TypeError],
    [undefined, TypeError],
    [() => {}, TypeError],
    [deep, RangeError],
  ];
  for (const [value, type] of cases) {
    assert.throws(() => encodeJson(value), (e) => e.constructor.name === type.name);
  }
  // Arrays go as the request body's text, turned into text by the encoder.
  assert.equal(encodeMessage([1, '\ud800']).data, '1,\ufffd');
  const throwing = [1];
  throwing.toString = () => {
    throw new URIError('join');
  };
  assert.throws(() => encodeMessage(throwing), (e) => e.constructor.name === 'URIError');
});
