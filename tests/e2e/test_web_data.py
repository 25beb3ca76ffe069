"""The default persistent data store: a cookie and local storage set by the site are still there
after the shell is quit and started again, and no other user can read them."""

import os
import stat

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

    def test_web_data_is_private_to_the_user(self):
        data = os.path.join(self.home, "data", "tallyhop")
        cache = os.path.join(self.home, "cache", "tallyhop")
        # An earlier run (or another program) left the cache folder and a file in it open to all.
        os.makedirs(os.path.join(cache, "old"), mode=0o755)
        os.chmod(cache, 0o755)
        with open(os.path.join(cache, "old", "entry"), "w") as handle:
            handle.write("x")
        os.chmod(os.path.join(cache, "old", "entry"), 0o644)

        shell = self.start_shell(PAGE)
        self.site.wait_report("state")
        # Private from the start, before the quit.
        self.assertEqual([self.mode(data), self.mode(cache)], [0o700, 0o700])
        shell.key("ctrl+q")
        self.assertEqual(shell.wait_exit(), 0)

        self.assertTrue(os.path.exists(os.path.join(data, "cookies.sqlite")))
        entries = []
        for folder in (data, cache):
            for root, dirs, files in os.walk(folder):
                entries += [os.path.join(root, name) for name in dirs + files]
        self.assertIn(os.path.join(cache, "old", "entry"), entries)
        readable_by_others = {path: oct(self.mode(path)) for path in entries
                              if not os.path.islink(path) and self.mode(path) & 0o077}
        self.assertEqual(readable_by_others, {})

    @staticmethod
    def mode(path):
        return stat.S_IMODE(os.lstat(path).st_mode)


if __name__ == "__main__":
    main()
