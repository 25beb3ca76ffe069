// Defines window.ipc in the main frame on macOS 10.15, which has no content worlds: the "ipc"
// message handler is then in the page world itself. The shell reads messages only from the main
// frame (WebKit's frame info says which frame posted) and the core accepts only those carrying
// the invoke key, so a sub-frame or a script without the key gets nowhere.
(function () {
  'use strict';
  // Captured now: later page scripts may replace the handler object's members.
  const handler = window.webkit.messageHandlers.ipc;
  const apply = Reflect.apply;
  const post = handler.postMessage;
  const toText = String;

  const ipc = Object.freeze({
    postMessage(message) {
      apply(post, handler, [toText(message)]);
    },
  });
  Object.defineProperty(window, 'ipc', {
    value: ipc,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
