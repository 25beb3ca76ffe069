// Turns a payload into a request body and its content type. Byte containers and arrays go as
// they are; everything else as JSON, with Maps, byte buffers and objects that choose their own
// form (the serialize hook) converted on the way. Every JSON text it gives is well formed: a lone
// surrogate becomes U+FFFD, as in a USV string, so the shell can always read it.
//
// The built-ins it uses are taken now, at document start, before any page script can replace them.
// Filled into the sender script, which alone uses it.
// eslint-disable-next-line no-unused-vars
const messageEncoder = (function () {
  'use strict';
  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const isArray = Array.isArray;
  const arrayFrom = Array.from;
  const isView = ArrayBuffer.isView;
  const fromEntries = Object.fromEntries;
  const objectKeys = Object.keys;
  const getPrototypeOf = Object.getPrototypeOf;
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const hasOwn = Object.hasOwn;
  const ObjectPrototype = Object.prototype;
  const ArrayPrototype = Array.prototype;
  const mapEntries = Map.prototype.entries;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const charCodeAt = String.prototype.charCodeAt;
  const toWellFormed = String.prototype.toWellFormed;
  const parseNumber = parseInt;
  const toText = String;
  const ArrayBufferType = ArrayBuffer;
  const MapType = Map;
  const Uint8ArrayType = Uint8Array;
  const TypeErrorType = TypeError;
  const serializeHook = '__TALLYHOP_TO_IPC_KEY__';

  function replaceMember(_key, member) {
    if (member instanceof MapType) {
      return fromEntries(apply(mapEntries, member, []));
    }
    if (member instanceof Uint8ArrayType) {
      return arrayFrom(member);
    }
    if (member instanceof ArrayBufferType) {
      return arrayFrom(new Uint8ArrayType(member));
    }
    if (member !== null && typeof member === 'object' && serializeHook in member) {
      return member[serializeHook]();
    }
    return member;
  }

  // The most members a value may have for isFlat to look at them; a larger value takes the
  // replacer walk, which then costs little beside the value's own size.
  const flatLimit = 64;

  function isPrimitive(member) {
    return (member === null || typeof member !== 'object') && typeof member !== 'bigint';
  }

  // True when the replacer would change nothing in `value`: a primitive, or a plain object or
  // array, without toJSON or the serialize hook, whose own members are data properties holding
  // primitives. One level only, and without running a getter: cheaper than the replacer walk it
  // saves (the serializer's fast path takes no replacer).
  function isFlat(value) {
    if (isPrimitive(value)) {
      return true;
    }
    if (typeof value !== 'object') {
      return false;
    }
    const prototype = getPrototypeOf(value);
    const plain =
      prototype === null ||
      prototype === ObjectPrototype ||
      (prototype === ArrayPrototype && isArray(value));
    if (!plain || 'toJSON' in value || serializeHook in value) {
      return false;
    }
    const names = objectKeys(value);
    if (names.length > flatLimit) {
      return false;
    }
    for (let i = 0; i < names.length; i++) {
      const member = getOwnPropertyDescriptor(value, names[i]);
      // Own members of the descriptor only: the page may have put getters on Object.prototype.
      if (member === undefined || !hasOwn(member, 'value') || !isPrimitive(member.value)) {
        return false;
      }
    }
    return true;
  }

  function isSurrogate(unit) {
    return unit >= 0xd800 && unit <= 0xdfff;
  }

  // `text` with every lone surrogate replaced by U+FFFD.
  function wellFormed(text) {
    if (toWellFormed !== undefined) {
      return apply(toWellFormed, text, []);
    }
    let out = '';
    let from = 0;
    for (let i = 0; i < text.length; i++) {
      const unit = apply(charCodeAt, text, [i]);
      if (!isSurrogate(unit)) {
        continue;
      }
      const next = apply(charCodeAt, text, [i + 1]);
      if (unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
        i++;
        continue;
      }
      out += apply(slice, text, [from, i]) + '\ufffd';
      from = i + 1;
    }
    return from === 0 ? text : out + apply(slice, text, [from]);
  }

  function escapedUnit(text, at) {
    if (apply(charCodeAt, text, [at]) !== 0x5c || apply(charCodeAt, text, [at + 1]) !== 0x75) {
      return -1;
    }
    const digits = apply(slice, text, [at + 2, at + 6]);
    return digits.length === 4 ? parseNumber(digits, 16) : -1;
  }

  // JSON.stringify writes a lone surrogate as an escape ("\ud800"); each such escape becomes
  // "\ufffd". Only real escapes count: a backslash written as "\\" is passed over whole.
  function wellFormedJson(text) {
    if (apply(indexOf, text, ['\\u']) < 0) {
      return text;
    }
    let out = '';
    let from = 0;
    let at = apply(indexOf, text, ['\\']);
    while (at >= 0) {
      const unit = escapedUnit(text, at);
      if (unit < 0) {
        at = apply(indexOf, text, ['\\', at + 2]);
        continue;
      }
      if (isSurrogate(unit)) {
        const next = escapedUnit(text, at + 6);
        if (unit <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
          at = apply(indexOf, text, ['\\', at + 12]);
          continue;
        }
        out += apply(slice, text, [from, at]) + '\\ufffd';
        from = at + 6;
      }
      at = apply(indexOf, text, ['\\', at + 6]);
    }
    return from === 0 ? text : out + apply(slice, text, [from]);
  }

  // The JSON text of `value`. Throws the serializer's error (a cycle, a BigInt, a getter or hook
  // that throws, nesting too deep), or a TypeError when the value has no JSON form at all.
  function encodeJson(value) {
    const text = isFlat(value) ? stringify(value) : stringify(value, replaceMember);
    if (text === undefined) {
      throw new TypeErrorType('Tallyhop: the value has no JSON form');
    }
    return wellFormedJson(text);
  }

  function encodeMessage(value) {
    if (value instanceof ArrayBufferType || isView(value)) {
      return { __proto__: null, contentType: 'application/octet-stream', data: value };
    }
    if (isArray(value)) {
      // The request body is the array's text, as fetch() would make it, but made here so that
      // a failure is the encoder's.
      return {
        __proto__: null,
        contentType: 'application/octet-stream',
        data: wellFormed(toText(value)),
      };
    }
    return { __proto__: null, contentType: 'application/json', data: encodeJson(value) };
  }

  return { __proto__: null, encodeMessage, encodeJson, wellFormed };
})();
