// DragRegionScript: elements marked with the drag-region attribute move the window when pressed
// and toggle maximize when double-pressed. Clickable elements keep their clicks unless they carry
// the attribute themselves.
(function () {
  var ATTRIBUTE = __DRAG_REGION_ATTRIBUTE__;
  var OS_NAME = __OS_NAME__;
  var CLICKABLE_TAGS = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
  var CLICKABLE_ROLES = [
    'button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option',
  ];

  function isClickable(element) {
    if (CLICKABLE_TAGS.includes(element.tagName)) {
      return true;
    }
    if (element.hasAttribute('contenteditable') &&
        element.getAttribute('contenteditable') !== 'false') {
      return true;
    }
    if (element.hasAttribute('tabindex') && element.getAttribute('tabindex') !== '-1') {
      return true;
    }
    return CLICKABLE_ROLES.includes(element.getAttribute('role'));
  }

  function isDragRegion(path) {
    for (var i = 0; i < path.length; i++) {
      var element = path[i];
      if (!(element instanceof HTMLElement)) {
        continue;
      }
      var hasAttribute = element.hasAttribute(ATTRIBUTE);
      if (!hasAttribute) {
        if (isClickable(element)) {
          return false;
        }
        continue;
      }
      var value = element.getAttribute(ATTRIBUTE);
      if (value === 'false') {
        return false;
      }
      if (value === 'deep') {
        return true;
      }
      if (value === '' || value === 'true') {
        return i === 0;
      }
    }
    return false;
  }

  function invokeWindow(command) {
    window[__BRIDGE_OBJECT__].invoke('plugin:window|' + command);
  }

  var lastPress = null;

  document.addEventListener('mousedown', function (event) {
    if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
      return;
    }
    if (!isDragRegion(event.composedPath())) {
      return;
    }
    // On macOS the second press only remembers where it was; mouseup decides.
    if (OS_NAME === 'macos' && event.detail === 2) {
      lastPress = { x: event.clientX, y: event.clientY };
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    invokeWindow(event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging');
  });

  if (OS_NAME === 'macos') {
    document.addEventListener('mouseup', function (event) {
      if (event.button !== 0 || event.detail !== 2 || !lastPress ||
          event.clientX !== lastPress.x || event.clientY !== lastPress.y) {
        return;
      }
      if (isDragRegion(event.composedPath())) {
        invokeWindow('internal_toggle_maximize');
      }
    });
  }
})();
