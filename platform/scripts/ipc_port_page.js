// Defines window.ipc in the top frame's page world. Its postMessage hands the text to the shell's
// script in the isolated world (ipc_port_isolated.js), which alone can reach the "ipc" message
// handler. The two scripts meet through a comment node that both take out of the document before
// any page script runs, so no page script can reach the node, read a message or post through it.
// Sub-frames get neither script, so no frame but the top one can post at all.
(function () {
  'use strict';
  const marker = 'tallyhop-ipc-port';
  // Captured now: later page scripts may replace the prototypes' members.
  const apply = Reflect.apply;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const setData = Object.getOwnPropertyDescriptor(CharacterData.prototype, 'data').set;
  const EventType = Event;
  const toText = String;

  // Whichever of the two scripts runs first leaves the node; the second takes it out again.
  function takePort() {
    for (const node of Array.from(document.childNodes)) {
      if (node.nodeType === Node.COMMENT_NODE && node.data === marker) {
        node.remove();
        return node;
      }
    }
    const node = document.createComment(marker);
    document.appendChild(node);
    return node;
  }

  const port = takePort();
  const ipc = Object.freeze({
    postMessage(message) {
      apply(setData, port, [toText(message)]);
      apply(dispatchEvent, port, [new EventType('message')]);
    },
  });
  Object.defineProperty(window, 'ipc', {
    value: ipc,
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
