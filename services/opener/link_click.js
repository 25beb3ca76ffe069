// LinkClickScript: a click that would open a link in a new window (target "_blank", or Ctrl or
// Shift held) on a web, mail or phone link is cancelled and handed to the opener service, which
// opens it with the system's default handler. Meta- and Alt-clicks are left to the page.
(function () {
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) {
      return;
    }
    var link = event.composedPath().find(function (node) {
      return typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A';
    });
    if (!link || !link.href) {
      return;
    }
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) {
      return;
    }
    var url = new URL(link.href);
    if (['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) {
      event.preventDefault();
      window[__BRIDGE_OBJECT__].invoke('plugin:opener|open_url', { url: url });
    }
  });
})();
