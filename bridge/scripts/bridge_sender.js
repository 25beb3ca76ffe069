// Script 2: the sender. It alone holds the invoke key, in this closure; no page object ever
// carries it. Calls go to the "ipc" scheme first; once that fails (a content security policy that
// blocks the scheme, for example) the page uses the script message handler until it is left.
//
// Page scripts run after this one and may replace any global or prototype member. So every
// built-in the sender uses is taken here, at document start, and everything that the page could
// run code on (the payload, the options) is read and encoded before the key is put next to it.
// The objects that carry the key have no prototype, so no getter on Object.prototype sees them.
(function () {
  'use strict';
  // The encoder script, filled in here, defines messageEncoder.
  /* global messageEncoder */
  __MESSAGE_ENCODER__

  const invokeKey = __INVOKE_KEY__;

  const apply = Reflect.apply;
  const stringify = JSON.stringify;
  const objectKeys = Object.keys;
  const assign = Object.assign;
  const defineProperty = Object.defineProperty;
  const fetchFunction = window.fetch;
  const bind = Function.prototype.bind;
  const responseHeaders = Object.getOwnPropertyDescriptor(Response.prototype, 'headers').get;
  const headersGet = Headers.prototype.get;
  const responseJson = Response.prototype.json;
  const responseText = Response.prototype.text;
  const responseArrayBuffer = Response.prototype.arrayBuffer;
  const encodeComponent = encodeURIComponent;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const charCodeAt = String.prototype.charCodeAt;
  const toLowerCase = String.prototype.toLowerCase;
  const toText = String;
  const toNumber = Number;
  const TypeErrorType = TypeError;
  const consoleObject = console;
  const warn = console.warn;
  const ipcPort = window.ipc;
  const ipcPost = ipcPort && ipcPort.postMessage;

  const encodeMessage = messageEncoder.encodeMessage;
  const encodeJson = messageEncoder.encodeJson;
  const wellFormed = messageEncoder.wellFormed;

  // fetch with the window as its receiver, bound now: a call looks nothing up and builds no
  // argument list for Reflect.apply.
  const fetchFromWindow = apply(bind, fetchFunction, [window]);

  const bridge = window.__TALLYHOP__;
  const keyField = ',"__TALLYHOP_INVOKE_KEY__":' + stringify(invokeKey) + '}';
  // The headers the sender sets itself; a caller's header of the same name is left out.
  const ownHeaders = {
    __proto__: null,
    'content-type': true,
    'tallyhop-callback': true,
    'tallyhop-error': true,
    'tallyhop-invoke-key': true,
  };
  // The characters besides letters and digits that a header name (an HTTP token) may hold.
  const tokenExtras = { __proto__: null };
  for (const unit of [33, 35, 36, 37, 38, 39, 42, 43, 45, 46, 94, 95, 96, 124, 126]) {
    tokenExtras[unit] = true;
  }
  let requestTransportFailed = false;
  // The options of a message whose caller gave none, by the state of the request transport.
  const portOptions = {
    __proto__: null,
    true: '{"customProtocolIpcBlocked":true}',
    false: '{"customProtocolIpcBlocked":false}',
  };

  // An encoding step's failure: the error it threw, as a record, so that a thrown undefined is a
  // failure too. A step that succeeds makes none.
  function failure(error) {
    return { __proto__: null, error: error };
  }

  // The bridge object's members cannot be replaced, so runCallback is the core's own.
  function answer(id, value) {
    bridge.runCallback(id, value);
  }

  // The last command's address: most pages call a few commands over and over.
  let lastUrlCommand;
  let lastUrl;

  function requestUrl(cmd) {
    if (typeof cmd === 'string' && cmd === lastUrlCommand) {
      return lastUrl;
    }
    const url = 'ipc://localhost/' + encodeComponent(cmd);
    if (typeof cmd === 'string') {
      lastUrlCommand = cmd;
      lastUrl = url;
    }
    return url;
  }

  function isTokenCharacter(unit) {
    return (
      (unit >= 0x30 && unit <= 0x39) ||
      (unit >= 0x41 && unit <= 0x5a) ||
      (unit >= 0x61 && unit <= 0x7a) ||
      tokenExtras[unit] === true
    );
  }

  function checkHeader(name, value) {
    let valid = name.length > 0;
    for (let i = 0; valid && i < name.length; i++) {
      valid = isTokenCharacter(apply(charCodeAt, name, [i]));
    }
    for (let i = 0; valid && i < value.length; i++) {
      const unit = apply(charCodeAt, value, [i]);
      valid = unit !== 0 && unit !== 0x0a && unit !== 0x0d && unit <= 0xff;
    }
    if (!valid) {
      throw new TypeErrorType('Tallyhop: the header ' + stringify(name) + ' is not valid');
    }
  }

  // The caller's extra headers as a plain record without prototype, checked as fetch() would
  // check them, so that a bad header is the caller's error and not a failed transport; undefined
  // when the caller gives none.
  function headerRecord(options) {
    const given = options === undefined || options === null ? undefined : options.headers;
    if (given === undefined || given === null) {
      return undefined;
    }
    const record = { __proto__: null };
    const names = objectKeys(given);
    for (let i = 0; i < names.length; i++) {
      const name = names[i];
      if (ownHeaders[apply(toLowerCase, name, [])] === true) {
        continue;
      }
      const value = toText(given[name]);
      checkHeader(name, value);
      record[name] = value;
    }
    return record;
  }

  // Sends the request and answers the call with the response: its target callback and its body
  // as the value. A request that fails, or a body that cannot be read, is a failed transport.
  // `await` takes the script engine's own promise steps, so a page-replaced `then` is not looked
  // up; a page that replaced Promise.prototype.constructor could only see the response, which
  // holds no key.
  async function exchange(message, url, init) {
    let target;
    let value;
    try {
      const response = await fetchFromWindow(url, init);
      const headers = apply(responseHeaders, response, []);
      const succeeded = apply(headersGet, headers, ['Tallyhop-Response']) === 'ok';
      target = succeeded ? message.callback : message.error;
      const contentType = apply(headersGet, headers, ['Content-Type']);
      value = await apply(readerOf(contentType), response, []);
    } catch (e) {
      fallBack(message, e);
      return;
    }
    answer(target, value);
  }

  // The body reader for a response's content type: JSON, text, or bytes for any other type.
  function readerOf(contentType) {
    const type = toText(contentType || '');
    const comma = apply(indexOf, type, [',']);
    const essence = comma < 0 ? type : apply(slice, type, [0, comma]);
    if (essence === 'application/json') {
      return responseJson;
    }
    return essence === 'text/plain' ? responseText : responseArrayBuffer;
  }

  function fallBack(message, reason) {
    apply(warn, consoleObject, [
      'Tallyhop: the ipc request transport failed (' +
        reason +
        '); using the message transport from now on.',
    ]);
    requestTransportFailed = true;
    sendMessage(message);
  }

  // Returns the encoding failure, if any; a transport failure switches transports instead.
  function sendRequest(message) {
    let url;
    let headers;
    let encoded;
    try {
      url = requestUrl(message.cmd);
      headers = headerRecord(message.options);
      encoded = encodeMessage(message.payload);
    } catch (e) {
      return failure(e);
    }
    // From here on the key is in hand: only captured built-ins are called.
    if (headers === undefined) {
      headers = {
        __proto__: null,
        'Content-Type': encoded.contentType,
        'Tallyhop-Callback': '' + message.callback,
        'Tallyhop-Error': '' + message.error,
        'Tallyhop-Invoke-Key': invokeKey,
      };
    } else {
      headers['Content-Type'] = encoded.contentType;
      headers['Tallyhop-Callback'] = '' + message.callback;
      headers['Tallyhop-Error'] = '' + message.error;
      headers['Tallyhop-Invoke-Key'] = invokeKey;
    }
    const init = {
      __proto__: null,
      method: 'POST',
      body: encoded.data,
      headers: headers,
    };
    exchange(message, url, init);
    return undefined;
  }

  // The message's JSON text, up to the key field.
  function messageText(message) {
    const given = message.options;
    const options =
      given === undefined || given === null
        ? portOptions[requestTransportFailed]
        : encodeJson(
            assign({ __proto__: null }, given, {
              customProtocolIpcBlocked: requestTransportFailed,
            })
          );
    return (
      '{"cmd":' +
      encodeJson(message.cmd) +
      ',"callback":' +
      message.callback +
      ',"error":' +
      message.error +
      ',"options":' +
      options +
      ',"payload":' +
      encodeJson(message.payload)
    );
  }

  function sendThroughPort(message) {
    let text;
    try {
      text = messageText(message);
    } catch (e) {
      return failure(e);
    }
    if (typeof ipcPost !== 'function') {
      return failure(new TypeErrorType('Tallyhop: the message transport is missing'));
    }
    apply(ipcPost, ipcPort, [text + keyField]);
    return undefined;
  }

  // The call is read once; a member that throws is the caller's error. An argument that cannot be
  // encoded answers the call at once with the encoder's error.
  function sendMessage(message) {
    const cmd = message.cmd;
    const call = {
      __proto__: null,
      cmd: typeof cmd === 'string' ? wellFormed(cmd) : cmd,
      callback: toNumber(message.callback),
      error: toNumber(message.error),
      payload: message.payload,
      options: message.options,
    };
    const failed = requestTransportFailed ? sendThroughPort(call) : sendRequest(call);
    if (failed !== undefined) {
      answer(call.error, failed.error);
    }
  }

  defineProperty(bridge, 'postMessage', {
    value: sendMessage,
    writable: false,
    configurable: false,
  });
})();
