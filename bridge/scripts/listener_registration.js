// Registers one event listener in the page-side registry: creates the registry and the event's
// entry when missing and defines the listener's record {target, handlerId} under its id.
(function () {
  var registry = window[__LISTENERS_OBJECT__];
  if (!registry) {
    registry = Object.create(null);
    Object.defineProperty(window, __LISTENERS_OBJECT__, { value: registry });
  }
  var entry = registry[__EVENT__];
  if (!entry) {
    entry = Object.create(null);
    registry[__EVENT__] = entry;
  }
  Object.defineProperty(entry, __LISTENER_ID__, { value: __RECORD__, configurable: true });
})();
