// Fetches one parked channel message through the bridge, then runs the channel's callback with
// it and its index.
window[__BRIDGE_OBJECT__]
  .invoke(__FETCH_COMMAND__, null, __FETCH_OPTIONS__)
  .then(
    function (message) {
      window[__BRIDGE_OBJECT__].runCallback(__CHANNEL_ID__, {message: message, index: __INDEX__});
    },
    function (error) {
      console.error(error);
    }
  );
