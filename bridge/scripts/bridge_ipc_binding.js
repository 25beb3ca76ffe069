// window.ipc: the page's one way to hand a text to the shell's "ipc" script message handler.
// The binding is frozen and non-writable so that page code cannot wrap or replace it. Document-start
// scripts run in the top frame only; a frame that reaches the native handler some other way still
// lacks the invoke key, and the shell drops its messages.
(function () {
  if (Object.getOwnPropertyDescriptor(window, 'ipc')) {
    return;
  }
  const handler = window.webkit.messageHandlers.ipc;
  const post = handler.postMessage.bind(handler);
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage: function (message) {
        post(message);
      },
    }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
