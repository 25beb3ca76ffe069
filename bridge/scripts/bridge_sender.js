// Script 2: the sender. It alone holds the invoke key, in this closure; no page object ever
// carries it. Calls go to the "ipc" scheme first; once that fails (a content security policy that
// blocks the scheme, for example) the page uses the script message handler until it is left.
(function () {
  __MESSAGE_ENCODER__

  const osName = __OS_NAME__;
  // The channel-data fetch, the one command every page may call.
  const channelFetchCommand = __CHANNEL_FETCH_COMMAND__;
  const invokeKey = __INVOKE_KEY__;

  const bridge = window.__TALLYHOP__;
  let requestTransportFailed = false;

  function requestUrl(cmd) {
    // Platforms whose web views cannot serve a custom scheme to fetch() use a loopback host.
    if (osName === 'windows' || osName === 'android') {
      return 'http://ipc.localhost/' + encodeURIComponent(cmd);
    }
    return bridge.convertFileSrc(cmd, 'ipc');
  }

  function readResponse(message, response) {
    const target =
      response.headers.get('Tallyhop-Response') === 'ok' ? message.callback : message.error;
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    let body;
    if (contentType === 'application/json') {
      body = response.json();
    } else if (contentType === 'text/plain') {
      body = response.text();
    } else {
      body = response.arrayBuffer();
    }
    return body.then(function (value) {
      return { target: target, value: value };
    });
  }

  function sendRequest(message) {
    const encoded = encodeMessage(message.payload);
    const options = message.options || {};
    const headers = new Headers(options.headers || {});
    headers.set('Content-Type', encoded.contentType);
    headers.set('Tallyhop-Callback', String(message.callback));
    headers.set('Tallyhop-Error', String(message.error));
    headers.set('Tallyhop-Invoke-Key', invokeKey);
    return fetch(requestUrl(message.cmd), {
      method: 'POST',
      body: encoded.data,
      headers: headers,
    }).then(function (response) {
      return readResponse(message, response);
    });
  }

  function fallBack(message, reason) {
    console.warn(
      'Tallyhop: the ipc request transport failed (' +
        reason +
        '); using the message transport from now on.'
    );
    requestTransportFailed = true;
    sendMessage(message);
  }

  function sendMessage(message) {
    if (!requestTransportFailed) {
      let pending;
      try {
        pending = sendRequest(message);
      } catch (e) {
        fallBack(message, e);
        return;
      }
      pending.then(
        function (answer) {
          bridge.runCallback(answer.target, answer.value);
        },
        function (e) {
          fallBack(message, e);
        }
      );
      return;
    }
    const options = Object.assign({}, message.options, {
      customProtocolIpcBlocked: requestTransportFailed,
    });
    const text = encodeMessage({
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      options: options,
      payload: message.payload,
      __TALLYHOP_INVOKE_KEY__: invokeKey,
    }).data;
    window.ipc.postMessage(text);
  }

  void channelFetchCommand;
  Object.defineProperty(bridge, 'postMessage', {
    value: sendMessage,
    writable: false,
    configurable: false,
  });
})();
