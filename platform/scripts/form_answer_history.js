// Runs once in a private script world of the top frame, as soon as the answer to a form the
// user sent is shown. Replacing its history entry with itself (the same state, the same address)
// drops the form's data from the entry, so a return to it through the history loads its address
// with GET instead of sending the form again. The page's own scripts cannot replace this world's
// History.
(function () {
  'use strict';
  history.replaceState(history.state, '');
})();
