// Script 4: the bridge core. The router, callbacks and invoke, then the event dispatcher that the
// shell's event scripts call.
(function () {
  /* __FREEZE_PROTOTYPE__ */

  // Taken now, before any page script runs: the page may replace globals and prototype members
  // later, and the bridge must neither hand them its calls nor depend on them.
  const apply = Reflect.apply;
  const defineProperty = Object.defineProperty;
  const getOwnPropertyNames = Object.getOwnPropertyNames;
  const freeze = Object.freeze;
  const assign = Object.assign;
  const PromiseType = Promise;
  const MapType = Map;
  const mapGet = Map.prototype.get;
  const mapSet = Map.prototype.set;
  const mapHas = Map.prototype.has;
  const mapDelete = Map.prototype.delete;
  const create = Object.create;
  const setPrototypeOf = Object.setPrototypeOf;
  const preventExtensions = Object.preventExtensions;
  const Uint32ArrayType = Uint32Array;
  const cryptoObject = window.crypto;
  const getRandomValues = Crypto.prototype.getRandomValues;
  const setIntervalFunction = window.setInterval;
  const clearIntervalFunction = window.clearInterval;
  const consoleObject = console;
  const warn = console.warn;
  const encodeComponent = encodeURIComponent;

  const bridge = window.__TALLYHOP__;

  function define(target, name, value) {
    defineProperty(target, name, {
      __proto__: null,
      value: value,
      writable: false,
      configurable: false,
    });
  }

  function deepFreeze(object) {
    const names = getOwnPropertyNames(object);
    for (let i = 0; i < names.length; i++) {
      const member = object[names[i]];
      if (member !== null && typeof member === 'object') {
        deepFreeze(member);
      }
    }
    return freeze(object);
  }

  // The plain pattern: messages go straight to the sender, no isolating frame in between.
  define(bridge, '__TALLYHOP_PATTERN__', deepFreeze({ pattern: 'brownfield' }));

  define(bridge, 'ipc', function (message) {
    bridge.postMessage(message);
  });

  // The registry is a Map whose Map operations are fixed on a prototype of its own, and to which
  // nothing can be added: the calls below neither reach a Map.prototype member that the page
  // replaced nor pay for Reflect.apply, whose argument list costs the page's script engine more
  // than the operation itself.
  const callbacks = new MapType();
  setPrototypeOf(
    callbacks,
    freeze(
      create(MapType.prototype, {
        get: { __proto__: null, value: mapGet },
        set: { __proto__: null, value: mapSet },
        has: { __proto__: null, value: mapHas },
        delete: { __proto__: null, value: mapDelete },
      })
    )
  );
  preventExtensions(callbacks);

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Callback ids are random 32-bit numbers, drawn from the random source a batch at a time and
  // handed out in turn; an id that a registered callback holds is passed over, so two calls in
  // flight never share one.
  const idBatch = new Uint32ArrayType(64);
  let idsUsed = idBatch.length;

  function newCallbackId() {
    let id;
    do {
      if (idsUsed === idBatch.length) {
        apply(getRandomValues, cryptoObject, [idBatch]);
        idsUsed = 0;
      }
      id = idBatch[idsUsed++];
    } while (callbacks.has(id));
    return id;
  }

  function transformCallback(callback, once) {
    const id = newCallbackId();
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
    apply(warn, consoleObject, [
      'Tallyhop: no callback is registered under id ' +
        id +
        '. This can happen when the page was reloaded while a native operation was still running.',
    ]);
  }

  // runCallback with the id and the value given as one pair: the form of the shell's answer
  // script (callback.js).
  function runCallbackPair(pair) {
    runCallback(pair[0], pair[1]);
  }

  // Calls made before the router exists wait here, in order; one timer checks every 50 ms while
  // any wait.
  const queued = new MapType();
  let queuedCount = 0;
  let waiting = false;

  function send(message) {
    if (typeof bridge.ipc === 'function') {
      bridge.ipc(message);
      return;
    }
    apply(mapSet, queued, [queuedCount++, message]);
    if (waiting) {
      return;
    }
    waiting = true;
    const timer = apply(setIntervalFunction, window, [
      function () {
        if (typeof bridge.ipc !== 'function') {
          return;
        }
        apply(clearIntervalFunction, window, [timer]);
        waiting = false;
        const count = queuedCount;
        queuedCount = 0;
        for (let i = 0; i < count; i++) {
          const waitingMessage = apply(mapGet, queued, [i]);
          apply(mapDelete, queued, [i]);
          bridge.ipc(waitingMessage);
        }
      },
      50,
    ]);
  }

  // The call's two callbacks: whichever runs first removes both and settles the promise.
  function invoke(cmd, payload, options) {
    if (payload === undefined) {
      payload = {};
    }
    return new PromiseType(function (resolve, reject) {
      const callback = newCallbackId();
      callbacks.set(callback, function (value) {
        callbacks.delete(callback);
        callbacks.delete(error);
        resolve(value);
      });
      const error = newCallbackId();
      callbacks.set(error, function (value) {
        callbacks.delete(callback);
        callbacks.delete(error);
        reject(value);
      });
      send({
        __proto__: null,
        cmd: cmd,
        callback: callback,
        error: error,
        payload: payload,
        options: options,
      });
    });
  }

  function convertFileSrc(path, protocol) {
    if (protocol === undefined) {
      protocol = 'asset';
    }
    return protocol + '://localhost/' + encodeComponent(path);
  }

  define(bridge, 'invoke', invoke);
  define(bridge, 'transformCallback', transformCallback);
  define(bridge, 'unregisterCallback', unregisterCallback);
  define(bridge, 'runCallback', runCallback);
  define(bridge, 'runCallbackPair', runCallbackPair);
  define(bridge, 'callbacks', callbacks);
  define(bridge, 'convertFileSrc', convertFileSrc);

  // The event dispatcher: runs the page callbacks of the listed listeners of one event.
  define(window, '__internal_unstable_listeners_function_id__', function (event, ids) {
    const registry = window.__internal_unstable_listeners_object_id__;
    const listeners = registry && registry[event.event];
    if (!listeners) {
      return;
    }
    for (let i = 0; i < ids.length; i++) {
      const id = ids[i];
      const record = listeners[id];
      if (record) {
        bridge.runCallback(record.handlerId, assign({}, event, { id: id }));
      }
    }
  });
})();
