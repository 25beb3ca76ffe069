"""The window's size is kept: saved in $XDG_STATE_HOME/tallyhop/window-state (private, written
atomically) when the window closes, and restored at the next start; a corrupt file, or anything
but a regular file in its place (a FIFO, a folder, a symbolic link, never followed), means the
first-start size, 1280x860, never a failure or a wait."""

import os
import stat
import subprocess

from harness import ShellTestCase, main, page, wait_until

SIZE_PAGE = page("""<script>
function size() { report('size', [innerWidth, innerHeight]); }
addEventListener('resize', size);
size();
</script>""")


class WindowStateTest(ShellTestCase):
    def state_file(self):
        return os.path.join(self.home, "state", "tallyhop", "window-state")

    def start_and_size(self, count):
        shell = self.start_shell(SIZE_PAGE)
        return shell, self.site.wait_report("size", count=count)

    def test_resized_window_comes_back_at_its_size(self):
        shell, first = self.start_and_size(1)
        self.assertEqual(first, [1280, 860])
        subprocess.run(["xdotool", "windowsize", "--sync", shell.wait_window(), "1500", "1000"],
                       check=True, timeout=15)
        resized = wait_until(lambda: [s for s in self.site.reports_of("size") if s[0] == 1500],
                             what="the page to see the new size")[-1]
        shell.key("ctrl+w")
        self.assertEqual(shell.wait_exit(), 0)

        with open(self.state_file()) as handle:
            text = handle.read()
        self.assertIn("width=1500\n", text)
        self.assertIn("height=%d\n" % resized[1], text)
        self.assertIn("maximized=false\n", text)
        # Private like the web data, and no temporary file left beside it.
        self.assertEqual(stat.S_IMODE(os.stat(self.state_file()).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(self.state_file())).st_mode), 0o700)
        self.assertEqual(os.listdir(os.path.dirname(self.state_file())), ["window-state"])

        reports = len(self.site.reports_of("size"))
        _, restored = self.start_and_size(reports + 1)
        self.assertEqual(restored, resized)

    def test_corrupt_or_impossible_state_starts_at_the_default_size(self):
        os.makedirs(os.path.dirname(self.state_file()))
        cases = ["width=wide\nheight=tall\n", "\x00\x01garbage", "width=1500\n",
                 "width=99999\nheight=99999\n"]
        for count, text in enumerate(cases, 1):
            with self.subTest(text=text):
                with open(self.state_file(), "w") as handle:
                    handle.write(text)
                shell, size = self.start_and_size(count)
                self.assertEqual(size, [1280, 860])
                shell.key("ctrl+w")
                self.assertEqual(shell.wait_exit(), 0)
                self.assertNotIn("window-state", shell.stderr())

    def test_what_is_not_a_regular_file_is_neither_read_nor_written_through(self):
        folder = os.path.dirname(self.state_file())
        os.makedirs(folder)
        target = os.path.join(self.home, "elsewhere")
        kept = "width=1500\nheight=1000\n"
        with open(target, "w") as handle:
            handle.write(kept)
        cases = (("fifo", lambda path: os.mkfifo(path, 0o600)),
                 ("folder", os.mkdir),
                 ("link", lambda path: os.symlink(target, path)))
        for count, (name, make) in enumerate(cases, 1):
            with self.subTest(standing_in=name):
                make(self.state_file())
                shell, size = self.start_and_size(count)
                self.assertEqual(size, [1280, 860])
                shell.key("ctrl+w")
                self.assertEqual(shell.wait_exit(), 0)
                if name == "folder":
                    # Nothing replaces a folder; the shell says so and ends as usual.
                    self.assertTrue(os.path.isdir(self.state_file()))
                    self.assertIn("cannot write %s" % self.state_file(), shell.stderr())
                    os.rmdir(self.state_file())
                else:
                    # Replaced by the shell's own file, not written through.
                    self.assertTrue(stat.S_ISREG(os.lstat(self.state_file()).st_mode))
                    os.remove(self.state_file())
                with open(target) as handle:
                    self.assertEqual(handle.read(), kept)

    def test_small_saved_size_is_raised_to_the_minimum(self):
        os.makedirs(os.path.dirname(self.state_file()))
        with open(self.state_file(), "w") as handle:
            handle.write("width=300\nheight=200\nmaximized=false\n")
        _, size = self.start_and_size(1)
        self.assertEqual(size, [760, 560])


if __name__ == "__main__":
    main()
