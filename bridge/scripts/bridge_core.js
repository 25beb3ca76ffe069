// Script 4: the bridge core. The router, callbacks and invoke, then the event dispatcher that the
// shell's event scripts call.
(function () {
  /* __FREEZE_PROTOTYPE__ */

  const bridge = window.__TALLYHOP__;

  function define(target, name, value) {
    Object.defineProperty(target, name, {
      value: value,
      writable: false,
      configurable: false,
    });
  }

  function deepFreeze(object) {
    for (const name of Object.getOwnPropertyNames(object)) {
      const member = object[name];
      if (member !== null && typeof member === 'object') {
        deepFreeze(member);
      }
    }
    return Object.freeze(object);
  }

  // The plain pattern: messages go straight to the sender, no isolating frame in between.
  define(bridge, '__TALLYHOP_PATTERN__', deepFreeze({ pattern: 'brownfield' }));

  define(bridge, 'ipc', function (message) {
    const pattern = bridge.__TALLYHOP_PATTERN__.pattern;
    if (pattern === 'brownfield') {
      bridge.postMessage(message);
      return;
    }
    console.error('Tallyhop: unknown bridge pattern ' + pattern + '; the call was dropped.');
  });

  const callbacks = new Map();

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function transformCallback(callback, once) {
    const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    callbacks.set(id, function (value) {
      if (once) {
        unregisterCallback(id);
      }
      return callback && callback(value);
    });
    return id;
  }

  function runCallback(id, value) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(value);
      return;
    }
    console.warn(
      'Tallyhop: no callback is registered under id ' +
        id +
        '. This can happen when the page was reloaded while a native operation was still running.'
    );
  }

  // Calls made before the router exists wait here; one timer checks every 50 ms while any wait.
  const queued = [];
  let waiting = false;

  function send(message) {
    if (typeof bridge.ipc === 'function') {
      bridge.ipc(message);
      return;
    }
    queued.push(message);
    if (waiting) {
      return;
    }
    waiting = true;
    const timer = setInterval(function () {
      if (typeof bridge.ipc !== 'function') {
        return;
      }
      clearInterval(timer);
      waiting = false;
      for (const waitingMessage of queued.splice(0)) {
        bridge.ipc(waitingMessage);
      }
    }, 50);
  }

  function invoke(cmd, payload, options) {
    if (payload === undefined) {
      payload = {};
    }
    return new Promise(function (resolve, reject) {
      const callback = transformCallback(function (value) {
        resolve(value);
        unregisterCallback(error);
      }, true);
      const error = transformCallback(function (value) {
        reject(value);
        unregisterCallback(callback);
      }, true);
      send({ cmd: cmd, callback: callback, error: error, payload: payload, options: options });
    });
  }

  function convertFileSrc(path, protocol) {
    if (protocol === undefined) {
      protocol = 'asset';
    }
    return protocol + '://localhost/' + encodeURIComponent(path);
  }

  define(bridge, 'invoke', invoke);
  define(bridge, 'transformCallback', transformCallback);
  define(bridge, 'unregisterCallback', unregisterCallback);
  define(bridge, 'runCallback', runCallback);
  define(bridge, 'callbacks', callbacks);
  define(bridge, 'convertFileSrc', convertFileSrc);

  // The event dispatcher: runs the page callbacks of the listed listeners of one event.
  define(window, '__internal_unstable_listeners_function_id__', function (event, ids) {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners = registry && registry[event.event];
    if (!listeners) {
      return;
    }
    for (const id of ids) {
      const record = listeners[id];
      if (record) {
        bridge.runCallback(record.handlerId, Object.assign({}, event, { id: id }));
      }
    }
  });
})();
