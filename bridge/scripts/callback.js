// Runs one page callback with a value: the shell's way of handing the page an answer, an event or
// a channel message. The value is JSON text or an expression the shell wrote. Evaluated once per
// answer, so it stays one short line that calls the bridge core's runCallback.
window[__BRIDGE_OBJECT__].runCallback(__CALLBACK_ID__, __VALUE__)
