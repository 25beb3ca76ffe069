"""The main window: the site over the shipped host name, the exact user agent, the content size,
the fixed title, the menu bar."""

import os
import time

from harness import SITE_URL, USER_AGENT, ShellTestCase, main, page, screenshot

PAGE = page("""<h1>Tallyhop test site</h1><script>
report('loaded', {ua: navigator.userAgent, href: location.href, width: innerWidth, height: innerHeight});
document.title = 'Changed by the page';
setTimeout(() => report('title-changed', document.title), 300);
</script>""")


class MainWindowTest(ShellTestCase):
    def test_site_loads_with_the_user_agent_and_content_size(self):
        shell = self.start_shell(PAGE)
        loaded = self.site.wait_report("loaded")
        self.assertEqual(loaded["href"], SITE_URL)
        self.assertEqual(loaded["ua"], USER_AGENT)
        self.assertEqual((loaded["width"], loaded["height"]), (1280, 860))
        request = self.site.requests_to("tallyhop.app", "/")[0]
        self.assertEqual(request["headers"].get("User-Agent"), USER_AGENT)

        # The page's title change leaves the window title alone.
        self.site.wait_report("title-changed")
        self.assertEqual(shell.window_name(), "Tallyhop")

        # Centred on the 1920x1080 screen; the menu bar sits above the 860 points of content.
        geometry = shell.geometry()
        self.assertEqual(geometry["WIDTH"], 1280)
        self.assertGreater(geometry["HEIGHT"], 860)
        self.assertEqual(geometry["X"], (1920 - geometry["WIDTH"]) // 2)
        self.assertAlmostEqual(geometry["Y"], (1080 - geometry["HEIGHT"]) // 2, delta=1)

        shot = os.environ.get("TALLYHOP_E2E_SCREENSHOT")
        if shot:
            screenshot(shot)

    def test_close_window_from_the_file_menu(self):
        shell = self.start_shell(page("<script>report('loaded')</script>"))
        self.site.wait_report("loaded")
        shell.click(90, 12)  # "File" in the menu bar
        time.sleep(0.5)
        shell.key("Down")
        shell.key("Return")  # its first item, "Close Window"
        self.assertEqual(shell.wait_exit(), 0)


if __name__ == "__main__":
    main()
