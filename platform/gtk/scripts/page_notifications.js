// Notifications as the shell's permission decision gives them, in every frame before its own
// scripts run.
//
// The top frame: WebKit refuses Notification.requestPermission() outside a user gesture with
// "denied" even where the permission is already "granted", as it is for the site's own pages from
// the start. An answer that is already known is given without asking, as the Notifications
// standard does; only an origin that has none is asked about (and then refused).
//
// Sub-frames: WebKitGTK tells the shell neither which frame asks for the permission nor which one
// shows a notification, and a frame inside the site reads the permission its origin was granted.
// So a sub-frame's Notification becomes one that is always denied: the permission reads "denied",
// requestPermission() and navigator.permissions.query() answer "denied", and a new notification
// fires "error" and never reaches the desktop.
(function () {
  'use strict';
  if (typeof window.Notification !== 'function') {
    return;
  }
  const setTimeoutOf = window.setTimeout.bind(window);
  const PromiseType = Promise;

  function answer(state, callback) {
    if (typeof callback === 'function') {
      setTimeoutOf(() => callback(state), 0);
    }
    return PromiseType.resolve(state);
  }

  if (window === window.top) {
    const WebKitNotification = window.Notification;
    const apply = Reflect.apply;
    const ask = WebKitNotification.requestPermission;
    Object.defineProperty(WebKitNotification, 'requestPermission', {
      value: function requestPermission(callback) {
        const state = WebKitNotification.permission;
        return state === 'default' ? apply(ask, WebKitNotification, arguments)
          : answer(state, callback);
      },
      writable: true,
      configurable: true,
      enumerable: true,
    });
    return;
  }

  const denied = 'denied';
  const dispatch = EventTarget.prototype.dispatchEvent;
  const EventType = Event;
  const TypeErrorType = TypeError;
  const toText = String;

  class Notification extends EventTarget {
    constructor(title, options = {}) {
      if (arguments.length === 0) {
        throw new TypeErrorType('Notification needs a title');
      }
      super();
      const given = options === null || options === undefined ? {} : options;
      const fields = {
        title: toText(title),
        body: given.body === undefined ? '' : toText(given.body),
        tag: given.tag === undefined ? '' : toText(given.tag),
        lang: given.lang === undefined ? '' : toText(given.lang),
        dir: given.dir === undefined ? 'auto' : toText(given.dir),
        icon: given.icon === undefined ? '' : toText(given.icon),
        data: given.data === undefined ? null : given.data,
      };
      for (const name of Object.keys(fields)) {
        Object.defineProperty(this, name, {value: fields[name], enumerable: true});
      }
      this.onclick = null;
      this.onshow = null;
      this.onerror = null;
      this.onclose = null;
      // As WebKit does for a denied notification: an "error" event, after this turn.
      setTimeoutOf(() => {
        const event = new EventType('error');
        if (typeof this.onerror === 'function') {
          this.onerror(event);
        }
        dispatch.call(this, event);
      }, 0);
    }

    static get permission() {
      return denied;
    }

    static requestPermission(callback) {
      return answer(denied, callback);
    }

    close() {}
  }

  Object.defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    configurable: true,
    enumerable: false,
  });
  // navigator.permissions.query() names the frame's origin, not the frame: a frame of the site's
  // own origin is told "denied" here.
  if (typeof Permissions === 'function') {
    const apply = Reflect.apply;
    const then = PromiseType.prototype.then;
    const defineProperty = Object.defineProperty;
    const webkitQuery = Permissions.prototype.query;
    Object.defineProperty(Permissions.prototype, 'query', {
      value: function query(descriptor) {
        const name = descriptor !== null && typeof descriptor === 'object' ?
          descriptor.name : undefined;
        const asked = apply(webkitQuery, this, arguments);
        if (name !== 'notifications') {
          return asked;
        }
        return apply(then, asked, [(status) => {
          defineProperty(status, 'state', {value: denied, enumerable: true});
          return status;
        }]);
      },
      writable: true,
      configurable: true,
      enumerable: true,
    });
  }
  // A service worker's notification, asked for from the frame, is refused the same way.
  if (typeof ServiceWorkerRegistration === 'function') {
    Object.defineProperty(ServiceWorkerRegistration.prototype, 'showNotification', {
      value: function showNotification() {
        return PromiseType.reject(new TypeErrorType('Notifications are denied in this frame'));
      },
      writable: true,
      configurable: true,
      enumerable: true,
    });
  }
})();
