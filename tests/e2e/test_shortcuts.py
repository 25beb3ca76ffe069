"""The page's own shortcuts come first: a key pressed in the page reaches the page before the menu,
a key the page handles (preventDefault) stays with it, and a key it leaves alone still runs the
menu's item; Copy, Paste and Select All act on the page from the keys and from the menu; Quit and
Close Window cannot be held by a page."""

import subprocess
import time

from harness import ShellTestCase, main, page

KEYS_PAGE = page("""<textarea id="text" autofocus></textarea><script>
const text = document.getElementById('text');
text.focus();
window.addEventListener('keydown', (event) => {
  if (!event.ctrlKey || event.key === 'Control' || event.key === 'Shift') return;
  report('keydown', (event.shiftKey ? 'shift+' : '') + 'ctrl+' + event.key.toLowerCase());
  if (event.key.toLowerCase() === 'z') event.preventDefault();  // the application's own undo
});
// F2, a key nothing else uses: the test asks for the textarea's value.
window.addEventListener('keydown', (event) => {
  if (event.key === 'F2') report('value', text.value);
});
report('ready');
</script>""")

EDIT_PAGE = page("""<textarea id="text">hello</textarea><script>
const text = document.getElementById('text');
text.focus();
text.setSelectionRange(5, 5);
window.addEventListener('keydown', (event) => {
  if (event.key === 'F2') report('value', text.value);
});
report('ready');
</script>""")

GREEDY_PAGE = page("""<script>
window.addEventListener('keydown', (event) => {
  event.preventDefault();
  report('keydown', event.key);
});
report('ready');
</script>""")


class ShortcutsTest(ShellTestCase):
    def value(self, shell, count):
        # The page reports its textarea's value on F2.
        shell.key("F2")
        return self.site.wait_report("value", count=count)

    def type_text(self, shell, text):
        shell.focus()
        subprocess.run(["xdotool", "type", "--delay", "50", text], check=True, timeout=30)

    def test_page_sees_edit_keys_first_and_keeps_the_ones_it_handles(self):
        shell = self.start_shell(KEYS_PAGE)
        self.site.wait_report("ready")
        self.type_text(shell, "abc")
        shell.key("ctrl+z")
        self.assertEqual(self.site.wait_report("keydown"), "ctrl+z")
        # The page handled Ctrl+Z: neither the menu's Undo nor the editor undid the typing.
        time.sleep(0.5)
        self.assertEqual(self.value(shell, 1), "abc")

        for count, combo in enumerate(("ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+shift+z"), 2):
            with self.subTest(combo=combo):
                shell.key(combo)
                reported = self.site.wait_report("keydown", count=count)
                self.assertEqual(reported, combo.replace("ctrl+shift", "shift+ctrl"))

    def test_textarea_copy_and_paste_from_keys_and_from_the_menu(self):
        shell = self.start_shell(EDIT_PAGE)
        self.site.wait_report("ready")
        for combo in ("ctrl+a", "ctrl+c", "End", "ctrl+v"):
            shell.key(combo)
            time.sleep(0.2)
        self.assertEqual(self.value(shell, 1), "hellohello")

        # The Edit menu: F10 opens the menu bar on its first menu, Edit is two to the right; its
        # items: Undo, Redo, Cut, Copy, Paste, Select All.
        def choose_from_edit_menu(position):
            for combo in ("F10", "Right", "Right") + ("Down",) * position + ("Return",):
                shell.key(combo)
                time.sleep(0.3)

        choose_from_edit_menu(6)  # Select All
        choose_from_edit_menu(4)  # Copy
        shell.key("End")
        choose_from_edit_menu(5)  # Paste
        self.assertEqual(self.value(shell, 2), "hellohellohellohello")

    def test_a_page_cannot_hold_close_window(self):
        shell = self.start_shell(GREEDY_PAGE)
        self.site.wait_report("ready")
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(), 0)


if __name__ == "__main__":
    main()
