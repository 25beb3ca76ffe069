// Runs in the shell's isolated script world of the top frame, the only world and frame where the
// "ipc" message handler exists. It forwards what window.ipc.postMessage hands over (see
// ipc_port_page.js) after this document's own address, which page scripts cannot alter, and a
// line feed: one string, which the web view passes on far more cheaply than an array.
(function () {
  'use strict';
  const marker = 'tallyhop-ipc-port';
  const handler = window.webkit.messageHandlers.ipc;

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

  // The web view hands the text over as UTF-8, and its conversion stops at a lone surrogate,
  // which a JavaScript string may hold: such a unit becomes U+FFFD here, so that the shell reads
  // the whole message. (This world's built-ins are its own; page scripts cannot replace them.)
  function wellFormed(text) {
    if (typeof text.toWellFormed === 'function') {
      return text.toWellFormed();
    }
    return text.replace(/[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g,
                        '\ufffd');
  }

  const port = takePort();
  port.addEventListener('message', () => {
    handler.postMessage(window.location.href + '\n' + wellFormed(port.data));
  });
})();
