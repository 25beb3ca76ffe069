"""Find in page: Edit > Find (Control+F) opens a bar above the page that counts the matches of its
text ("3 of 12", "No matches"), case-insensitive; Enter and Shift+Enter, Control+G and
Shift+Control+G step through them, wrapping; Escape closes the bar and gives the keys back to the
page; a page that handles Control+F itself keeps it.

The bar's count is read from the test build's trace on standard error ("tallyhop-test: find:
...")."""

import os
import subprocess
import time

from harness import ShellTestCase, main, page, wait_until

# "apple" twelve times in three spellings, and a word that is not there.
FIND_PAGE = page("""<h1>Find in page</h1>
<p>Apple, apple, APPLE and one more apple.</p>
<p>An apple a day; the apple tree; apple pie; green apples.</p>
<p>Pineapple, apple sauce, APPLE juice, crab apple.</p>
<textarea id="note"></textarea>
<script>
addEventListener('keydown', (event) => {
  if (KEEP && event.ctrlKey && event.key === 'f') { event.preventDefault(); report('kept'); }
  if (event.key === 'F2') report('key', getSelection().toString());
});
report('ready');
</script>""".replace("KEEP", "false"))


def find_lines(shell):
    prefix = "tallyhop-test: find: "
    return [line[len(prefix):] for line in shell.stderr().splitlines() if line.startswith(prefix)]


class FindInPageTest(ShellTestCase):
    def type_text(self, shell, text):
        shell.focus()
        subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, timeout=30)

    def expect(self, shell, action, status):
        """Runs `action` and waits until the bar shows `status` as a new count."""
        before = len(find_lines(shell))
        action()
        wait_until(lambda: len(find_lines(shell)) > before and find_lines(shell)[-1] == status,
                   what="the find bar to show %r (shown: %r)" % (status, find_lines(shell)[-3:]))

    def test_find_counts_steps_wraps_and_closes(self):
        shell = self.start_shell(FIND_PAGE, TALLYHOP_TEST_TRACE="1")
        self.site.wait_report("ready")
        shell.key("ctrl+f")
        time.sleep(0.5)
        self.type_text(shell, "apple")
        wait_until(lambda: find_lines(shell) and find_lines(shell)[-1] == "1 of 12",
                   what="the first of twelve matches (shown: %r)" % find_lines(shell)[-3:])

        steps = [("Return", "2 of 12"), ("Return", "3 of 12"), ("shift+Return", "2 of 12"),
                 ("ctrl+g", "3 of 12"), ("shift+ctrl+g", "2 of 12"),
                 ("shift+Return", "1 of 12"), ("shift+Return", "12 of 12"),
                 ("Return", "1 of 12")]
        for combo, status in steps:
            with self.subTest(combo=combo):
                self.expect(shell, lambda: shell.key(combo), status)

        directory = os.environ.get("TALLYHOP_E2E_SCREENSHOT_DIR")
        if directory:
            self.expect(shell, lambda: shell.key("Return"), "2 of 12")
            self.expect(shell, lambda: shell.key("Return"), "3 of 12")
            time.sleep(0.5)
            subprocess.run(["import", "-window", shell.wait_window_id(),
                            os.path.join(directory, "find-bar.png")], check=True, timeout=30)

        # A text the page does not hold.
        for _ in range(5):
            shell.key("BackSpace")
        self.expect(shell, lambda: self.type_text(shell, "pear"), "No matches")

        # Escape closes the bar: keys reach the page again.
        shell.key("Escape")
        time.sleep(0.5)
        shell.key("F2")
        self.site.wait_report("key")

    def test_a_page_that_handles_control_f_keeps_it(self):
        self.start_shell(page(FIND_PAGE.body.decode().replace(
            "if (false &&", "if (true &&")), TALLYHOP_TEST_TRACE="1")
        shell = self._shells[-1]
        self.site.wait_report("ready")
        shell.key("ctrl+f")
        self.site.wait_report("kept")
        self.type_text(shell, "apple")
        time.sleep(1.5)
        self.assertEqual(find_lines(shell), [])


if __name__ == "__main__":
    main()
