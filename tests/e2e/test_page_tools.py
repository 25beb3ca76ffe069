"""What a site's own window offers every day on Linux: zoom from the View menu's keys and Control
with the wheel, back and forward from Alt+arrows and the mouse's side buttons, File > Print's
dialog (unless the page keeps Control+P), spell checking in the locale's languages once the user types, and WebRTC."""

import subprocess
import time

from harness import ShellTestCase, main, page, wait_until

# Reports the page's width in CSS pixels, which a zoom changes, on load and on F2.
ZOOM_PAGE = page("""<p>zoom</p><script>
function size() { report('size', {width: innerWidth, ratio: devicePixelRatio}); }
addEventListener('keydown', (event) => { if (event.key === 'F2') size(); });
size();
</script>""")

HISTORY_PAGE = """<script>
addEventListener('pageshow', () => report('shown', location.pathname));
addEventListener('keydown', (event) => {
  if (event.key === 'F2') location.href = '/second';
});
</script>"""

PRINT_PAGE = """<p>print me</p><script>
const keep = KEEP;
addEventListener('keydown', (event) => {
  if (keep && event.ctrlKey && event.key === 'p') { event.preventDefault(); report('kept'); }
});
report('ready');
</script>"""

TYPING_PAGE = page("""<textarea id="text"></textarea><script>
const text = document.getElementById('text');
text.addEventListener('input', () => report('typed', text.value));
text.focus();
report('ready');
</script>""")

WEBRTC_PAGE = page("""<script>
(async () => {
  const result = {type: typeof RTCPeerConnection};
  try {
    const connection = new RTCPeerConnection();
    connection.createDataChannel('x');
    const offer = await connection.createOffer();
    result.offer = offer.type;
    connection.close();
  } catch (error) {
    result.error = String(error);
  }
  report('webrtc', result);
})();
</script>""")


def visible_windows(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True)
    return found.stdout.split()


class PageToolsTest(ShellTestCase):
    def wait_size(self, count):
        return self.site.wait_report("size", count=count)

    def test_zoom_keys_and_wheel_step_the_page_zoom(self):
        shell = self.start_shell(ZOOM_PAGE)
        actual = self.wait_size(1)
        reports = 1

        def after(combo):
            nonlocal reports
            shell.key(combo)
            time.sleep(0.3)
            shell.key("F2")
            reports += 1
            return self.wait_size(reports)

        zoomed_in = after("ctrl+plus")
        self.assertAlmostEqual(zoomed_in["width"], actual["width"] / 1.1, delta=2)
        self.assertAlmostEqual(after("ctrl+equal")["width"], actual["width"] / 1.2, delta=2)
        self.assertEqual(after("ctrl+0"), actual)
        zoomed_out = after("ctrl+minus")
        self.assertAlmostEqual(zoomed_out["width"], actual["width"] / 0.9, delta=2)
        self.assertEqual(after("ctrl+0"), actual)

        # Control with the wheel: up zooms in, down zooms out.
        window = shell.focus()
        subprocess.run(["xdotool", "mousemove", "--window", window, "400", "400"], check=True)
        for button, bigger in (("4", True), ("5", False), ("5", False)):
            subprocess.run(["xdotool", "keydown", "ctrl", "click", button, "keyup", "ctrl"],
                           check=True)
            time.sleep(0.3)
            shell.key("F2")
            reports += 1
            size = self.wait_size(reports)
            self.assertEqual(size["width"] < actual["width"], bigger, (button, size))

    def test_back_and_forward_from_keys_and_side_buttons(self):
        self.site.pages["/second"] = page(HISTORY_PAGE)
        shell = self.start_shell(page(HISTORY_PAGE))
        self.assertEqual(self.site.wait_report("shown"), "/")
        steps = [("F2", "/second"), ("alt+Left", "/"), ("alt+Right", "/second"),
                 ("button8", "/"), ("button9", "/second")]
        for count, (step, path) in enumerate(steps, 2):
            with self.subTest(step=step):
                if step.startswith("button"):
                    window = shell.focus()
                    subprocess.run(["xdotool", "mousemove", "--window", window, "300", "300",
                                    "click", step[-1]], check=True)
                else:
                    shell.key(step)
                self.assertEqual(self.site.wait_report("shown", count=count), path)
        self.assertEqual(self.launcher.records(), [])

    def test_print_opens_the_dialog_unless_the_page_keeps_the_key(self):
        shell = self.start_shell(page(PRINT_PAGE.replace("KEEP", "false")))
        self.site.wait_report("ready")
        shell.key("ctrl+p")
        # The system print dialog is a window of its own named "Print".
        dialog = wait_until(lambda: visible_windows("^Print$"), what="the print dialog")
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog[0], "key", "Escape"],
                       timeout=15)
        wait_until(lambda: not visible_windows("^Print$"), what="the dialog to close")

        # A page that handles Control+P itself keeps it.
        self.site.pages["/"] = page(PRINT_PAGE.replace("KEEP", "true"))
        shell.key("F5")
        self.site.wait_report("ready", count=2)
        shell.key("ctrl+p")
        self.site.wait_report("kept")
        time.sleep(1)
        self.assertEqual(visible_windows("^Print$"), [])

    def test_spell_checking_starts_with_the_first_key_in_the_locale_languages(self):
        self.site.pages["/"] = TYPING_PAGE
        cases = (("en_US.UTF-8", "spell checking: en_US"), ("xx_YY.UTF-8", "spell checking: \n"))
        for run, (lang, expected) in enumerate(cases, start=1):
            with self.subTest(lang=lang):
                shell = self.shell(LANG=lang, LANGUAGE="", LC_ALL="", LC_MESSAGES="",
                                   TALLYHOP_TEST_TRACE="1")
                open(shell.stderr_path, "w").close()
                shell.start()
                shell.wait_window()
                self.site.wait_report("ready", count=run)
                # A page that is only read loads no dictionary...
                self.assertNotIn("tallyhop-test: spell checking:", shell.stderr())
                # ...the first key loads them, and still reaches the page.
                shell.key("a")
                self.assertEqual(self.site.wait_report("typed", count=run), "a")
                wait_until(lambda: "tallyhop-test: spell checking:" in shell.stderr(),
                           what="the spell checker's languages")
                self.assertIn("tallyhop-test: " + expected, shell.stderr())
                shell.stop()

    def test_webrtc_is_on(self):
        shell = self.start_shell(WEBRTC_PAGE, TALLYHOP_TEST_TRACE="1")
        result = self.site.wait_report("webrtc")
        # The web view's setting is on...
        wait_until(lambda: "tallyhop-test: webrtc: on" in shell.stderr(), what="WebRTC on")
        # ...and the page gets calls wherever the engine has them: Debian's WebKitGTK is built
        # without WebRTC, and there RTCPeerConnection cannot exist whatever the setting.
        if result["type"] == "undefined":
            self.skipTest("the installed WebKitGTK is built without WebRTC")
        self.assertEqual(result["type"], "function", result)
        self.assertNotIn("error", result)

if __name__ == "__main__":
    main()
