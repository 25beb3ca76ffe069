"""Downloads never lose a file: the same file downloaded twice keeps the earlier copy and both new
ones, each under a name of its own; a broken download leaves nothing behind under its name; the
user is told of each download by a desktop notification. Downloads are bounded: a page saves files
only shortly after the user's key press or click, at most 10 per gesture (1,000 asked from one key
press: 10 files, one notification about the rest); a name too long for the file system is
shortened keeping its extension."""

import os
import subprocess
import time

from harness import Page, ShellTestCase, main, page, wait_until

ATTACHMENT = {"Content-Disposition": "attachment; filename=report.txt"}

DOWNLOAD_PAGE = page("""<script>
function download(path) {
  const link = document.createElement('a');
  link.href = path;
  link.download = '';
  document.body.appendChild(link);
  link.click();
}
window.addEventListener('keydown', (event) => {
  if (event.key === 'F2') download('/report.txt');
  if (event.key === 'F3') download('/broken.bin');
  if (event.key === 'F4') {
    // Each in a frame of its own: one frame's new navigation would cancel its earlier one.
    for (let n = 0; n < 1000; ++n) {
      const frame = document.createElement('iframe');
      frame.src = '/flood.txt?' + n;
      document.body.appendChild(frame);
    }
  }
  if (event.key === 'F6') download('/long.txt');
});
report('ready');
</script>""")


class DownloadsTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.bus_address = self.start_session_bus()
        self.monitor_log = os.path.join(self.home, "notifications.log")
        with open(self.monitor_log, "w") as out:
            self.monitor = subprocess.Popen(
                ["dbus-monitor", "--address", self.bus_address,
                 "interface='org.freedesktop.Notifications'"],
                stdout=out, stderr=subprocess.DEVNULL)
        self.downloads = os.path.join(self.home, "Downloads")
        os.makedirs(self.downloads)
        with open(os.path.join(self.downloads, "report.txt"), "w") as earlier:
            earlier.write("the earlier copy")

    def tearDown(self):
        super().tearDown()
        self.monitor.terminate()
        self.monitor.wait(10)

    def files(self):
        return sorted(os.listdir(self.downloads))

    def read(self, name):
        with open(os.path.join(self.downloads, name)) as handle:
            return handle.read()

    def notifications(self):
        with open(self.monitor_log) as handle:
            return handle.read()

    def test_same_file_twice_keeps_every_copy(self):
        self.site.pages["/report.txt"] = Page("fresh data", "text/plain", headers=ATTACHMENT)
        shell = self.start_shell(DOWNLOAD_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("ready")
        shell.key("F2")
        wait_until(lambda: "report (1).txt" in self.files(), what="the first download")
        shell.key("F2")
        wait_until(lambda: "report (2).txt" in self.files(), what="the second download")

        self.assertEqual(self.files(), ["report (1).txt", "report (2).txt", "report.txt"])
        self.assertEqual(self.read("report.txt"), "the earlier copy")
        self.assertEqual(self.read("report (1).txt"), "fresh data")
        self.assertEqual(self.read("report (2).txt"), "fresh data")
        wait_until(lambda: self.notifications().count('"Download finished"') == 2,
                   what="two notifications")
        self.assertIn("report (2).txt is in " + self.downloads, self.notifications())

    def test_broken_download_leaves_no_file(self):
        self.site.pages["/broken.bin"] = Page(b"x" * 1000, "application/octet-stream",
                                              headers={"Content-Disposition": "attachment"},
                                              declared_length=1000000)
        shell = self.start_shell(DOWNLOAD_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("ready")
        shell.key("F3")
        wait_until(lambda: "download of broken.bin failed" in shell.stderr(),
                   what="the failed download")
        self.assertEqual(self.files(), ["report.txt"])  # no partial file, hidden or not
        wait_until(lambda: '"Download failed"' in self.notifications(), what="a notification")

    def test_thousand_downloads_from_one_key_press_save_ten(self):
        self.site.pages["/flood.txt"] = Page("flood", "text/plain",
                                             headers={"Content-Disposition":
                                                      "attachment; filename=flood.txt"})
        shell = self.start_shell(DOWNLOAD_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("ready")
        shell.key("F4")
        flood = lambda: [name for name in self.files() if name.startswith("flood")]
        wait_until(lambda: len(flood()) == 10, 30, what="ten downloads")
        wait_until(lambda: '"Download refused"' in self.notifications(), what="the refusal")
        time.sleep(3)
        self.assertEqual(sorted(flood()), sorted(["flood.txt"] + ["flood (%d).txt" % n
                                                                  for n in range(1, 10)]))
        self.assertEqual(self.notifications().count('"Download refused"'), 1)
        self.assertEqual(self.notifications().count('"Download finished"'), 10)
        self.assertIn("more than 10 files at once", self.notifications())
        self.assertEqual(shell.stderr().count("download refused"), 1)
        self.assertTrue(shell.running())

    def test_download_without_a_gesture_is_refused(self):
        self.site.pages["/report.txt"] = Page("unasked", "text/plain", headers=ATTACHMENT)
        shell = self.start_shell(page("""<script>
            setTimeout(() => {
              const link = document.createElement('a');
              link.href = '/report.txt';
              link.download = '';
              document.body.appendChild(link);
              link.click();
              report('asked');
            }, 300);</script>"""), DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        self.site.wait_report("asked")
        wait_until(lambda: '"Download refused"' in self.notifications(), what="the refusal")
        self.assertIn("without a click or key press", self.notifications())
        time.sleep(2)
        self.assertEqual(self.files(), ["report.txt"])
        self.assertEqual(self.read("report.txt"), "the earlier copy")
        self.assertNotIn('"Download finished"', self.notifications())
        self.assertIn("tallyhop: download refused", shell.stderr())

    def test_name_too_long_for_the_file_system_is_shortened_keeping_the_extension(self):
        for length, expected in ((250, "n" * 246 + ".txt"), (300, "n" * 251 + ".txt")):
            with self.subTest(length=length):
                self.site.pages["/long.txt"] = Page(
                    "long", "text/plain",
                    headers={"Content-Disposition":
                             "attachment; filename=" + "n" * (length - 4) + ".txt"})
                if length == 250:
                    shell = self.start_shell(DOWNLOAD_PAGE,
                                             DBUS_SESSION_BUS_ADDRESS=self.bus_address)
                    self.site.wait_report("ready")
                shell.key("F6")
                wait_until(lambda: expected in self.files(), what="the long name")
                self.assertEqual(self.read(expected), "long")
        wait_until(lambda: self.notifications().count('"Download finished"') == 2,
                   what="two notifications")


if __name__ == "__main__":
    main()
