// BridgeObject.plugins.path: the separators of this system's paths, read-only.
(function () {
  Object.defineProperty(window[__BRIDGE_OBJECT__].plugins, 'path', {
    value: Object.freeze({ sep: __PATH_SEP__, delimiter: __PATH_DELIMITER__ }),
    enumerable: true,
  });
})();
