"""No form is sent twice without the user: after a page answered a form POST, a reload (F5, the
same as View > Reload) and the reload after the web process ended load the answer's address with
GET, so the site gets exactly one POST per submission."""

import os

from harness import Page, ShellTestCase, main, page, wait_until
from test_recovery import web_processes

FORM = page("""<form id="order" method="post" action="/order">
<input name="item" value="one book"></form>
<script>report('form', location.href).then(() => document.getElementById('order').submit())
</script>""")
ANSWER = page("<p>Thank you</p><script>report('answer', location.href)</script>")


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
