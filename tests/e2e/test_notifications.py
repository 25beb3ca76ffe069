"""Site notifications: the site's own pages read Notification.permission "granted" at load, and
Notification.requestPermission() answers "granted" without a prompt, as a real site asks before
its first notification; their notifications reach the desktop's notification server with title,
body and the application's icon, as plain text. A frame inside the site, of its own host or its
other one, and a frame of another origin are refused and show nothing. The shell's own notices,
which hold names a page chose, are plain text too.

The flow a site uses, markup and control characters meet Debian's dunst, a real notification
server, on the test's private session bus and screen (what it received from `dunstctl history`).
Clicks, withdrawals, replacement by tag and the flood limit are tested against a stand-in server
(desktop_services.py), which reports each call as it comes and can click a notification."""

import json
import os
import subprocess
import time

from harness import Page, ShellTestCase, main, page, wait_until

NOTIFY_PAGE = page("""<h1>Notifications</h1>
<iframe sandbox="allow-scripts" srcdoc="<script>
  parent.postMessage({permission: Notification.permission}, '*');
  Notification.requestPermission().then((answer) => parent.postMessage({asked: answer}, '*'));
</script>"></iframe>
<script>
addEventListener('message', (event) => report('frame', event.data));
report('permission', Notification.permission);
Notification.requestPermission().then((answer) => report('asked', answer));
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


DOWNLOAD_PAGE = page("""<a id="file" href="/report.txt" download>report</a>
<script>
addEventListener('keydown', (event) => { if (event.key === 'F2') file.click(); });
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
        self.assertEqual(self.site.wait_report("asked"), "granted")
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

    def test_markup_is_escaped_for_a_server_that_reads_it(self):
        self.assertEqual(shown_by_asking_page(self, self.server, self.bus),
                         (MARKUP_TITLE_SENT, MARKUP_BODY_ESCAPED))

    def test_the_shells_own_notice_shows_a_name_the_page_chose_as_text(self):
        os.makedirs(os.path.join(self.home, "Downloads"))
        self.site.pages["/report.txt"] = Page("data", "text/plain", headers={
            "Content-Disposition": 'attachment; filename="Tom & Jerry\'s.txt"'})
        shell = self.start_shell(DOWNLOAD_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus)
        self.site.wait_report("ready")
        shell.key("F2")
        notice = self.server.wait_event(lambda e: e["event"] == "Notify"
                                        and e["summary"] == "Download finished", what="the notice")
        # The name reaches the notice as text: a bare "&" is not markup, and servers that read
        # markup drop or garble the body it is in.
        self.assertTrue(notice["body"].startswith("Tom &amp; Jerry&#39;s.txt is in "), notice)

    def test_another_origin_is_refused(self):
        self.start_shell(NOTIFY_PAGE, DBUS_SESSION_BUS_ADDRESS=self.bus)
        reports = wait_until(lambda: [r for r in self.site.reports_of("frame") if "asked" in r],
                             what="the frame's request")
        self.assertEqual(reports[0]["asked"], "denied")
        self.assertNotEqual(self.site.reports_of("frame")[0].get("permission"), "granted")
        self.assertEqual(self.notified(), [])


# What a site does: ask, then notify, from the top frame and from frames inside it (the site's own
# host and its other one), each reporting what it was answered.
ASKING_SCRIPT = """<script>
const where = window === top ? 'top' : location.host;
Promise.all([
  Notification.requestPermission(), navigator.permissions.query({name: 'notifications'}),
]).then(([answer, status]) => {
  report('asked', {where, answer, permission: Notification.permission, query: status.state});
  const note = new Notification(where === 'top' ? %s : 'From a frame', {body: %s});
  note.onshow = () => report('shown', where);
  note.onerror = () => report('refused', where);
});
</script>"""
MARKUP_TITLE = "Invoice <b>7</b>\u0007\u001b[2J\tdue"
MARKUP_BODY = ('<a href="https://other.example/phish">click here</a> <img src=x> <b>b</b>'
               " & 'quotes'\u0007\u009b\r\nsecond line")
MARKUP_TITLE_SENT = "Invoice <b>7</b>[2J due"  # the summary is never markup
MARKUP_BODY_PLAIN = ('<a href="https://other.example/phish">click here</a> <img src=x> <b>b</b>'
                     " & 'quotes'\nsecond line")
MARKUP_BODY_ESCAPED = ("&lt;a href=&quot;https://other.example/phish&quot;&gt;click here&lt;/a&gt;"
                       " &lt;img src=x&gt; &lt;b&gt;b&lt;/b&gt; &amp; &#39;quotes&#39;\nsecond line")
FRAME_PAGE = page(ASKING_SCRIPT % (json.dumps(MARKUP_TITLE), json.dumps(MARKUP_BODY)))
ASKING_PAGE = page("""<h1>A site that asks first</h1>
<iframe src="/frame"></iframe><iframe src="https://www.tallyhop.app/frame"></iframe>
""" + ASKING_SCRIPT % (json.dumps(MARKUP_TITLE), json.dumps(MARKUP_BODY)))


def shown_by_asking_page(test, server, bus):
    """The summary and body of the one notification the asking page shows on `server`."""
    test.site.pages["/frame"] = FRAME_PAGE
    test.start_shell(ASKING_PAGE, DBUS_SESSION_BUS_ADDRESS=bus)
    test.assertEqual(test.site.wait_report("shown"), "top")
    test.site.wait_reports("refused", count=2)
    shown = server.events("Notify")
    test.assertEqual(len(shown), 1, shown)
    return shown[0]["summary"], shown[0]["body"]


class PlainServerTest(ShellTestCase):
    def test_a_server_that_reads_no_markup_gets_the_text_unescaped(self):
        bus = self.start_session_bus()
        server = self.start_desktop_service(bus, "notifications", "plain")
        self.assertEqual(shown_by_asking_page(self, server, bus),
                         (MARKUP_TITLE_SENT, MARKUP_BODY_PLAIN))


class Dunst:
    """Debian's dunst on the test's bus and screen, with Debian's default settings (no user
    configuration: markup "full", so it announces body-markup)."""

    def __init__(self, test, bus):
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus, HOME=test.home,
                        XDG_CONFIG_HOME=os.path.join(test.home, "dunst-config"))
        self.log = open(os.path.join(test.home, "dunst.log"), "w")
        self.process = subprocess.Popen(["dunst"], env=self.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        test.addCleanup(self.stop)
        wait_until(lambda: self.dunstctl("count", "displayed", check=False).returncode == 0,
                   what="dunst on the bus")
        capabilities = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
             "--object-path", "/org/freedesktop/Notifications",
             "--method", "org.freedesktop.Notifications.GetCapabilities"],
            env=self.env, capture_output=True, text=True, check=True, timeout=10).stdout
        test.assertIn("'body-markup'", capabilities)

    def dunstctl(self, *arguments, check=True):
        return subprocess.run(["dunstctl"] + list(arguments), env=self.env, capture_output=True,
                              text=True, check=check, timeout=10)

    def displayed(self):
        return int(self.dunstctl("count", "displayed").stdout.strip())

    def received(self):
        """Every notification it was given, oldest first: closes those on screen, which puts them
        in its history, and reads the history."""
        self.dunstctl("close-all")
        history = json.loads(self.dunstctl("history").stdout)["data"][0]
        return [{key: value["data"] for key, value in entry.items()} for entry in reversed(history)]

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()


class RealServerTest(ShellTestCase):
    def test_a_site_that_asks_first_reaches_the_desktop_as_plain_text(self):
        bus = self.start_session_bus()
        dunst = Dunst(self, bus)
        self.site.pages["/frame"] = FRAME_PAGE
        self.start_shell(ASKING_PAGE, DBUS_SESSION_BUS_ADDRESS=bus)

        asked = {r["data"]["where"]: r["data"] for r in self.site.wait_reports("asked", count=3)}
        self.assertEqual((asked["top"]["answer"], asked["top"]["query"]), ("granted", "granted"))
        self.assertEqual(self.site.wait_report("shown"), "top")
        # The frames inside the site, its own host too, are denied and show nothing.
        for host in ("tallyhop.app", "www.tallyhop.app"):
            self.assertEqual((asked[host]["answer"], asked[host]["permission"],
                              asked[host]["query"]), ("denied", "denied", "denied"), host)
        self.assertEqual(sorted(r["data"] for r in self.site.wait_reports("refused", count=2)),
                         ["tallyhop.app", "www.tallyhop.app"])

        wait_until(lambda: dunst.displayed() >= 1, what="the notification on screen")
        time.sleep(1)  # room for a frame's notification, were one let through
        received = dunst.received()
        self.assertEqual([(n["appname"], n["summary"], n["body"]) for n in received],
                         [("Tallyhop", MARKUP_TITLE_SENT, MARKUP_BODY_ESCAPED)])
        # What dunst shows: the page's tags as text, not a link or an image.
        self.assertNotIn("<a", received[0]["message"])
        self.assertNotIn("<img", received[0]["message"])


if __name__ == "__main__":
    main()
