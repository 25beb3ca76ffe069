// Script 3: which window and web view this page lives in.
(function () {
  Object.defineProperty(window.__TALLYHOP__, 'metadata', {
    value: {
      currentWindow: { label: __WINDOW_LABEL__ },
      currentWebview: { label: __WEBVIEW_LABEL__ },
    },
    writable: false,
    configurable: false,
  });
})();
