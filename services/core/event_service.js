// EventServiceObject: lets the page drop the callback of a listener it registered. The listener's
// record stays in the registry; only its handler callback is unregistered.
(function () {
  function unregisterListener(event, eventId) {
    var registry = window[__LISTENERS_OBJECT__];
    var entry = registry ? registry[event] : undefined;
    if (!entry) {
      return;
    }
    var record = entry[eventId];
    if (record) {
      window[__BRIDGE_OBJECT__].unregisterCallback(record.handlerId);
    }
  }

  Object.defineProperty(window, __EVENT_SERVICE_PROPERTY__, {
    value: Object.freeze({ unregisterListener: unregisterListener }),
  });
})();
