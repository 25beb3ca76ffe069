// Script 1: the shell flag and the bridge object that every later script adds to.
(function () {
  Object.defineProperty(window, '__TALLYHOP_SHELL__', {
    value: true,
    writable: false,
    configurable: false,
  });
  if (window.__TALLYHOP__ === undefined) {
    const bridge = {};
    // Services add their read-only records here.
    Object.defineProperty(bridge, 'plugins', {
      value: {},
      writable: false,
      configurable: false,
      enumerable: true,
    });
    Object.defineProperty(window, '__TALLYHOP__', {
      value: bridge,
      writable: false,
      configurable: false,
    });
  }
})();
