// window.print goes through the bridge as "plugin:webview|print" and returns the call's promise,
// so the web view's own print function is never reached from the page.
(function () {
  window.print = function () {
    return window[__BRIDGE_OBJECT__].invoke('plugin:webview|print');
  };
})();
