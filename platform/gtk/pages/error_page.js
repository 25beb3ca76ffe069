// The shell's own error page: its one button asks the shell to load the failed address again,
// by navigating to the address the shell reserves for that (the button's data-retry).
(function () {
  'use strict';
  const button = document.getElementById('action');
  button.addEventListener('click', () => {
    button.disabled = true;
    location.href = button.dataset.retry;
  });
  button.focus();
})();
