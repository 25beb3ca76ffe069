"""Downloads never lose a file: the same file downloaded twice keeps the earlier copy and both new
ones, each under a name of its own; a broken download leaves nothing behind under its name; the
user is told of each download by a desktop notification."""

import os
import subprocess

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


if __name__ == "__main__":
    main()
