// Delivers one event to the page-side dispatcher of the bridge core, if the page has one, with
// the ids of the listeners that take it.
(function () {
  var dispatch = window[__LISTENERS_FUNCTION__];
  if (dispatch) {
    dispatch({ event: __EVENT__, payload: __PAYLOAD__ }, __LISTENER_IDS__);
  }
})();
