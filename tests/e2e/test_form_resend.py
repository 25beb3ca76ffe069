"""No form is sent twice without the user: after a page answered a form POST, a reload (F5, the
same as View > Reload), the reload after the web process ended and a return to the answer through
the history (Alt+Left, Alt+Right, the mouse's side buttons) load the answer's address with GET, or
show the page kept from before; the site gets exactly one POST per submission, and back and
forward keep going where the user asks."""

import os
import subprocess

from harness import Page, ShellTestCase, main, page, wait_until
from test_recovery import web_processes

FORM = page("""<form id="order" method="post" action="/order">
<input name="item" value="one book"></form>
<script>report('form', location.href).then(() => document.getElementById('order').submit())
</script>""")
ANSWER = page("<p>Thank you</p><script>report('answer', location.href)</script>")


# Each page says when it is shown, loaded afresh or from the page cache ("pageshow" fires for both).
SHOWN = "<script>addEventListener('pageshow', () => report('shown', location.pathname))</script>"
HISTORY_FORM = page(SHOWN + """<form id="order" method="post" action="/order">
<input name="item" value="one book"></form>
<script>addEventListener('load', () => setTimeout(() =>
  document.getElementById('order').submit(), 100))</script>""")
HISTORY_ANSWER = page(SHOWN + """<p>Thank you</p><a id="next" href="/next">next</a>
<script>addEventListener('load', () => setTimeout(() =>
  document.getElementById('next').click(), 100))</script>""")
NEXT = page(SHOWN + "<p>Next</p>")


class FormResendTest(ShellTestCase):
    def submit_once(self):
        self.site.pages["/order"] = ANSWER
        shell = self.start_shell(FORM)
        self.site.wait_report("answer")
        self.assertEqual(self.methods(), ["POST"])
        return shell

    def methods(self):
        return [request["method"] for request in self.site.requests_to("tallyhop.app", "/order")]

    def test_f5_on_the_answer_to_a_form_loads_it_with_get(self):
        shell = self.submit_once()
        self.assertEqual(self.site.requests_to("tallyhop.app", "/order")[0]["body"],
                         "item=one+book")
        shell.key("F5")
        self.assertEqual(self.site.wait_report("answer", count=2), "https://tallyhop.app/order")
        shell.key("ctrl+r")
        self.site.wait_report("answer", count=3)
        self.assertEqual(self.methods(), ["POST", "GET", "GET"])
        self.assertEqual(len(self.site.reports_of("form")), 1)

    def test_back_and_forward_across_the_answer_to_a_form(self):
        self.site.pages["/order"] = HISTORY_ANSWER
        self.site.pages["/next"] = NEXT
        shell = self.start_shell(HISTORY_FORM)
        shown = ["/", "/order", "/next"]
        self.wait_shown(shown)
        self.assertEqual(self.methods(), ["POST"])
        # The form and its answer go on by themselves once loaded; from here on they only say
        # that they were shown.
        self.site.pages["/"] = page(SHOWN + "<p>The form, shown again</p>")
        self.site.pages["/order"] = page(SHOWN + "<p>Thank you, again</p>")
        steps = (("alt+Left", "/order"), ("alt+Left", "/"), ("alt+Right", "/order"),
                 ("alt+Right", "/next"), ("button 8", "/order"), ("button 9", "/next"))
        for step, path in steps:
            if step.startswith("button"):
                self.side_button(shell, step.split()[1])
            else:
                shell.key(step)
            shown.append(path)
            self.wait_shown(shown, after=step)
        self.assertEqual(self.methods().count("POST"), 1)
        self.assertNotIn("POST", self.methods()[1:])

    def wait_shown(self, paths, after="the start"):
        try:
            wait_until(lambda: self.site.reports_of("shown") == paths, what="the pages")
        except AssertionError:
            self.fail("after %s: shown %s, not %s" % (after, self.site.reports_of("shown"), paths))

    def side_button(self, shell, button):
        window = shell.focus()
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "200", "click",
                        button], check=True, timeout=15)

    def test_redirect_keeping_the_method_still_sends_the_form_once(self):
        self.site.pages["/order"] = ANSWER
        self.site.pages["/old-order"] = Page("", status=307, headers={"Location": "/order"})
        shell = self.start_shell(page("""<form id="order" method="post" action="/old-order">
            <input name="item" value="one book"></form>
            <script>document.getElementById('order').submit()</script>"""))
        self.site.wait_report("answer")
        self.assertEqual([r["method"] for r in self.site.requests_to("tallyhop.app", "/old-order")],
                         ["POST"])
        self.assertEqual(self.methods(), ["POST"])
        shell.key("F5")
        self.site.wait_report("answer", count=2)
        self.assertEqual(self.methods(), ["POST", "GET"])

    def test_reload_after_a_crash_on_the_answer_loads_it_with_get(self):
        shell = self.submit_once()
        first = wait_until(lambda: web_processes(shell.pid), what="the web process")
        for process in first:
            os.kill(process, 9)
        self.site.wait_report("answer", count=2)
        self.assertIn("reloading the page", shell.stderr())
        self.assertEqual(self.methods(), ["POST", "GET"])


if __name__ == "__main__":
    main()
