"""Site notifications: the site's own pages read Notification.permission "granted" at load and
their notifications reach the desktop's notification service (here a stand-in on a private session
bus) with title, body and the application's icon; a click brings the window to the front and
fires the page's onclick; the page's close() withdraws it; the same tag replaces the earlier one;
a flood is cut to five in ten seconds; a frame of another origin is refused."""

import subprocess
import time

from harness import ShellTestCase, main, page, wait_until

NOTIFY_PAGE = page("""<h1>Notifications</h1>
<iframe sandbox="allow-scripts" srcdoc="<script>
  parent.postMessage({permission: Notification.permission}, '*');
  Notification.requestPermission().then((answer) => parent.postMessage({asked: answer}, '*'));
</script>"></iframe>
<script>
addEventListener('message', (event) => report('frame', event.data));
report('permission', Notification.permission);
let kept = null;
addEventListener('keydown', (event) => {
  if (event.key === 'F2') {
    const lunch = new Notification('Lunch', {body: 'Ready in the kitchen', tag: 'lunch'});
    lunch.onclick = () => report('clicked', lunch.title);
    lunch.onshow = () => report('shown', lunch.title);
  }
  if (event.key === 'F3') {
    kept = new Notification('Meeting', {body: 'Starts in five minutes'});
    kept.onshow = () => { report('shown', kept.title); };
  }
  if (event.key === 'F4') kept.close();
  if (event.key === 'F6') {
    for (let i = 0; i < 20; i++) new Notification('Flood ' + i);
    report('flooded');
  }
});
report('ready');
</script>""")


def visible_windows(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "."],
                           capture_output=True, text=True)
    return found.stdout.split()


class NotificationsTest(ShellTestCase):
    def setUp(self):
        super().setUp()
        self.bus = self.start_session_bus()
        self.server = self.start_desktop_service(self.bus, "notifications")

    def notified(self):
        return self.server.events("Notify")

    def test_site_notifications_reach_the_desktop_and_clicks_come_back(self):
        shell = self.start_shell(NOTIFY_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus)
        self.assertEqual(self.site.wait_report("permission"), "granted")
        self.site.wait_report("ready")

        shell.key("F2")
        lunch = self.server.wait_event(lambda e: e["event"] == "Notify", what="a notification")
        self.assertEqual((lunch["summary"], lunch["body"]), ("Lunch", "Ready in the kitchen"))
        self.assertIn("image-path", lunch["hints"])  # the application's icon
        self.assertIn("default", lunch["actions"])  # clickable

        # The same tag again: the desktop replaces the first one.
        shell.key("F2")
        again = wait_until(lambda: self.notified()[1:], what="the second notification")[0]
        self.assertEqual(again["replaces"], lunch["id"], self.server.events())

        # The window goes out of sight; a click on the notification brings it back to the front
        # and reaches the page.
        window = shell.wait_window()
        subprocess.run(["xdotool", "windowunmap", "--sync", window], check=True, timeout=15)
        self.server.send("click %d" % lunch["id"])
        self.assertEqual(self.site.wait_report("clicked"), "Lunch")
        wait_until(lambda: window in visible_windows(shell.pid), what="the window shown again")
        wait_until(lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                          text=True).stdout.strip() == window,
                   what="the window focused")

        # The page closes its notification: it is withdrawn from the desktop.
        shell.key("F3")
        meeting = wait_until(lambda: [e for e in self.notified() if e["summary"] == "Meeting"],
                             what="the meeting notification")[0]
        shell.key("F4")
        self.server.wait_event(lambda e: e["event"] == "CloseNotification"
                               and e["id"] == meeting["id"], what="the withdrawal")

    def test_a_flood_is_cut_to_five(self):
        shell = self.start_shell(NOTIFY_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus)
        self.site.wait_report("ready")
        shell.key("F6")
        self.site.wait_report("flooded")
        wait_until(lambda: len(self.notified()) == 5, what="five notifications")
        time.sleep(2)
        self.assertEqual([e["summary"] for e in self.notified()],
                         ["Flood %d" % i for i in range(5)])
        self.assertEqual(shell.stderr().count("too many notifications"), 1)

    def test_another_origin_is_refused(self):
        self.start_shell(NOTIFY_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus)
        reports = wait_until(lambda: [r for r in self.site.reports_of("frame") if "asked" in r],
                             what="the frame's request")
        self.assertEqual(reports[0]["asked"], "denied")
        self.assertNotEqual(self.site.reports_of("frame")[0].get("permission"), "granted")
        self.assertEqual(self.notified(), [])


if __name__ == "__main__":
    main()
