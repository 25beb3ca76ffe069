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

// A page realm with the bridge object and core. The random source gives `randoms` first, in
// order, then distinct values far from them (or what `fill(cells, draw)` writes, when given);
// `draws` counts how often it was asked.
function pageWithBridge(randoms, draws = { count: 0 }, fill = undefined) {
  let filler = 0x80000000;
  class Crypto {
    getRandomValues(cells) {
      draws.count++;
      for (let i = 0; i < cells.length; i++) {
        cells[i] = randoms.length > 0 ? randoms.shift() : filler++;
      }
      if (fill) {
        fill(cells, draws.count);
      }
      return cells;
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
  const draws = { count: 0 };
  const page = pageWithBridge([7, 7, 7, 9, 7], draws);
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
  // The ids come from one batch of random values, not a draw per id.
  assert.equal(draws.count, 1);
});

test('ids stay unique when batches repeat earlier values', () => {
  // Each batch repeats half of the one before, so every later batch collides half the time.
  const draws = { count: 0 };
  const page = pageWithBridge([], draws, (cells, draw) => {
    for (let i = 0; i < cells.length; i++) {
      cells[i] = (draw - 1) * (cells.length / 2) + i;
    }
  });
  const bridge = page.window.__TALLYHOP__;
  const ids = new Set();
  for (let i = 0; i < 1000; i++) {
    ids.add(bridge.transformCallback(() => {}, true));
  }
  assert.equal(ids.size, 1000);
  assert.equal(bridge.callbacks.size, 1000);
  // 64 ids from the first batch, then 32 new ones from each later batch.
  assert.equal(draws.count, 1 + Math.ceil((1000 - 64) / 32));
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

test("the registry is the page's Map, but runs on Map's own operations", async () => {
  const page = pageWithBridge([5, 6]);
  const bridge = page.window.__TALLYHOP__;
  Object.defineProperty(bridge, 'postMessage', { value: () => {} });
  assert.ok(vm.runInContext('window.__TALLYHOP__.callbacks instanceof Map', page));
  // A page that replaces Map's operations afterwards, and tries to shadow them on the registry.
  vm.runInContext(
    `for (const name of ['get', 'set', 'has', 'delete']) {
       Map.prototype[name] = () => { throw new Error('replaced ' + name); };
     }
     const registry = window.__TALLYHOP__.callbacks;
     registry.set = () => { throw new Error('shadowed'); };
     try { Object.setPrototypeOf(registry, Map.prototype); } catch (e) {}`,
    page
  );
  const call = bridge.invoke('one');
  assert.equal(bridge.callbacks.size, 2);
  bridge.runCallback(5, 'done');
  assert.equal(await call, 'done');
  assert.equal(bridge.callbacks.size, 0);
  assert.equal(Object.getOwnPropertyNames(bridge.callbacks).length, 0);
});

// The answer script as the shell fills it in: callback.js without its comment lines.
function answerScript(id, value) {
  const template = source('bridge/scripts/callback.js')
    .split('\n')
    .filter((line) => line !== '' && !line.startsWith('//'))
    .join('\n');
  return template
    .replace('__BRIDGE_OBJECT__', '__TALLYHOP__')
    .replace('__CALLBACK_ID__', String(id))
    .replace('__VALUE__', value);
}

test('the answer script runs the callback of its id with its value, once', async () => {
  // The bridge takes console.warn when it loads.
  const warnings = [];
  const warn = console.warn;
  console.warn = (text) => warnings.push(text);
  try {
    const page = pageWithBridge([5, 6]);
    const bridge = page.window.__TALLYHOP__;
    Object.defineProperty(bridge, 'postMessage', { value: () => {} });
    const call = bridge.invoke('one');
    vm.runInContext(answerScript(5, '{"answer":[1,"two"]}'), page);
    // (A value of the page's realm: compared as JSON.)
    assert.equal(JSON.stringify(await call), '{"answer":[1,"two"]}');
    assert.equal(bridge.callbacks.size, 0);
    assert.deepEqual(warnings, []);
    // A second answer finds no callback and warns, as runCallback does.
    vm.runInContext(answerScript(5, 'null'), page);
  } finally {
    console.warn = warn;
  }
  assert.equal(warnings.length, 1);
  assert.match(warnings[0], /no callback is registered under id 5\./);
});

// The encoder, as the sender script holds it; without String.prototype.toWellFormed, as older
// web views have it, when `native` is false.
function encoder(native = true, setup = '') {
  const context = vm.createContext({});
  if (!native) {
    vm.runInContext('delete String.prototype.toWellFormed', context);
  }
  vm.runInContext(setup, context);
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

test('values that need converting are converted, flat or not', () => {
  // Evaluated in the encoder's realm, so that its built-ins are the ones the encoder took.
  const cases = [
    ['({})', '{}'],
    ['({a: 1, b: "x", c: null, d: true, e: undefined, f() {}})', '{"a":1,"b":"x","c":null,"d":true}'],
    ['[1, "x", null]', '[1,"x",null]'],
    ['"text"', '"text"'],
    ['({m: new Map([["k", 1]])})', '{"m":{"k":1}}'],
    ['new Map([["k", 1]])', '{"k":1}'],
    ['({b: new Uint8Array([1, 2]), a: new Uint8Array([3]).buffer})', '{"b":[1,2],"a":[3]}'],
    ['[1, new Uint8Array([3])]', '[1,[3]]'],
    ['({get m() { return new Map([["k", 2]]); }})', '{"m":{"k":2}}'],
    ['({__TALLYHOP_TO_IPC_KEY__() { return {x: 5}; }})', '{"x":5}'],
    ['new (class { __TALLYHOP_TO_IPC_KEY__() { return 6; } })()', '6'],
    ['Object.assign(Object.create(null), {x: 1})', '{"x":1}'],
    ['({toJSON() { return new Map([["j", 1]]); }})', '{"j":1}'],
    ['({d: new Date(0)})', '{"d":"1970-01-01T00:00:00.000Z"}'],
  ];
  const setups = [
    '',
    // A page that puts getters and toJSON on the prototypes the encoder looks at.
    'Object.defineProperty(Object.prototype, "value", {get() { return 1; }, configurable: true});',
    'Object.prototype.toJSON = function () { return this; };',
    'BigInt.prototype.toJSON = function () { return new Map([["n", 1]]); };',
  ];
  for (const setup of setups) {
    const context = vm.createContext({});
    vm.runInContext(source('bridge/scripts/bridge_message_encoder.js'), context);
    vm.runInContext(setup, context);
    const { encodeJson } = vm.runInContext('messageEncoder', context);
    for (const [expression, expected] of cases) {
      assert.equal(encodeJson(vm.runInContext(expression, context)), expected, setup + expression);
    }
    if (setup.startsWith('BigInt')) {
      assert.equal(encodeJson(vm.runInContext('({n: 1n})', context)), '{"n":{"n":1}}');
    }
  }
});
