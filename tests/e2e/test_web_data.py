"""The default persistent data store: a cookie and local storage set by the site are still there
after the shell is quit and started again."""

from harness import ShellTestCase, main, page

PAGE = page("""<script>
const before = {cookie: document.cookie, stored: localStorage.getItem('kept')};
document.cookie = 'session=abc123; Max-Age=86400; Secure; SameSite=Lax';
localStorage.setItem('kept', 'yes');
report('state', before);
</script>""")


class WebDataTest(ShellTestCase):
    def test_cookie_and_local_storage_survive_a_restart(self):
        first = self.start_shell(PAGE)
        self.assertEqual(self.site.wait_report("state"), {"cookie": "", "stored": None})
        first.key("ctrl+q")
        self.assertEqual(first.wait_exit(), 0)

        self.start_shell()
        state = self.site.wait_report("state", count=2)
        self.assertIn("session=abc123", state["cookie"])
        self.assertEqual(state["stored"], "yes")
        request = self.site.requests_to("tallyhop.app", "/")[-1]
        self.assertIn("session=abc123", request["headers"].get("Cookie", ""))


if __name__ == "__main__":
    main()
