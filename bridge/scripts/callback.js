// Runs one page callback with a value: the shell's way of handing the page an answer, an event or
// a channel message. The value is JSON text or an expression the shell wrote. Evaluated once per
// answer, so it stays one line: a dotted name called with one literal argument, which the web
// view's script engine runs straight from its JSON reader, without compiling a program (about
// a fifth of the cost of a call with two arguments, or of a bracketed name).
window.__BRIDGE_OBJECT__.runCallbackPair([__CALLBACK_ID__, __VALUE__])
