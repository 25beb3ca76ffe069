"""The default persistent data store: a cookie and local storage set by the site are still there
after the shell is quit and started again, and no other user can read them; a symbolic link put
in place of a data folder is refused, not followed."""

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
        # WebKit's network process may still be ending after the shell's exit and remove a
        # journal (a "-wal" file) between the listing and its check: a file gone is no one's.
        entries = [path for path in entries if os.path.lexists(path)]
        readable_by_others = {path: oct(self.mode(path)) for path in entries
                              if not os.path.islink(path) and self.mode(path) & 0o077}
        self.assertEqual(readable_by_others, {})

    def test_a_link_in_place_of_the_data_folder_stops_the_start_and_changes_nothing(self):
        # A folder of the user's, shared with the group, and a link to it planted as the data
        # folder.
        documents = os.path.join(self.home, "documents")
        os.makedirs(os.path.join(documents, "shared"))
        os.chmod(documents, 0o755)
        os.chmod(os.path.join(documents, "shared"), 0o775)
        with open(os.path.join(documents, "report.txt"), "w") as handle:
            handle.write("x")
        os.chmod(os.path.join(documents, "report.txt"), 0o644)
        os.makedirs(os.path.join(self.home, "data"), exist_ok=True)
        data = os.path.join(self.home, "data", "tallyhop")
        os.symlink(documents, data)

        shell = self.shell()
        shell.start()
        self.assertEqual(shell.wait_exit(60), 101)
        self.assertIn("cannot make the folder %s private: it is a symbolic link to %s, which "
                      "Tallyhop does not follow" % (data, documents), shell.stderr())
        self.assertTrue(os.path.islink(data))
        self.assertEqual([self.mode(documents), self.mode(os.path.join(documents, "shared")),
                          self.mode(os.path.join(documents, "report.txt"))],
                         [0o755, 0o775, 0o644])
        self.assertEqual(self.site.requests, [])

    @staticmethod
    def mode(path):
        return stat.S_IMODE(os.lstat(path).st_mode)


if __name__ == "__main__":
    main()
