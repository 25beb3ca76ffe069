"""The image and resources services' default sets on the granted shell: images made from raw
RGBA pixels and read back whole (a large one too), their sizes, resources closed once and gone
after, and bad input refused with a clear error: pixels of the wrong length or type, missing
arguments, unknown resource ids, and encoded images (PNG bytes, a PNG file), which this shell
does not decode."""

import os

from granted import GrantedTestCase, granted_page
from harness import main

SCRIPT = """
window.addEventListener('load', async () => {
  await step('start');
  const small = await call('plugin:image|new', {rgba: [1, 2, 3, 4, 250, 251, 252, 253],
                                                width: 2, height: 1});
  const pixels = [];
  for (let i = 0; i < 256 * 128 * 4; i++) {
    pixels.push(i % 251);
  }
  const large = await call('plugin:image|new', {rgba: pixels, width: 256, height: 128});
  const largeBack = await call('plugin:image|rgba', {rid: large.ok});
  const png = Array.from(atob(PNG), (c) => c.charCodeAt(0));
  const out = await calls([
    ['size', 'plugin:image|size', {rid: small.ok}],
    ['rgba', 'plugin:image|rgba', {rid: small.ok}],
    ['large size', 'plugin:image|size', {rid: large.ok}],
    ['short pixels', 'plugin:image|new', {rgba: [1, 2, 3], width: 1, height: 1}],
    ['pixels not bytes', 'plugin:image|new', {rgba: [1, 2, 3, 300], width: 1, height: 1}],
    ['no height', 'plugin:image|new', {rgba: [1, 2, 3, 4], width: 1}],
    ['from_bytes png', 'plugin:image|from_bytes', {bytes: png}],
    ['from_bytes nothing', 'plugin:image|from_bytes', {}],
    ['from_path png', 'plugin:image|from_path', {path: PNG_PATH}],
    ['from_path missing', 'plugin:image|from_path', {path: '/nonexistent.png'}],
    ['size of unknown', 'plugin:image|size', {rid: 999999}],
    ['rgba without rid', 'plugin:image|rgba', {}],
    ['close', 'plugin:resources|close', {rid: small.ok}],
    ['size after close', 'plugin:image|size', {rid: small.ok}],
    ['close again', 'plugin:resources|close', {rid: small.ok}],
    ['close without rid', 'plugin:resources|close', {}],
    ['close large', 'plugin:resources|close', {rid: large.ok}]]);
  report('images', {small: small, large: large,
                    largeBack: JSON.stringify(largeBack.ok) === JSON.stringify(pixels),
                    out: out});
});
"""


class GrantedImageTest(GrantedTestCase):
    def test_images_and_resources(self):
        icon = os.path.join(os.path.dirname(__file__), "..", "..", "packaging", "icons",
                            "icon.png")
        with open(icon, "rb") as handle:
            import base64
            encoded = base64.b64encode(handle.read()).decode()
        script = "const PNG = %r;\nconst PNG_PATH = %r;\n" % (encoded, os.path.abspath(icon))
        self.start_granted_shell(granted_page(script + SCRIPT))
        self.go("start")
        report = self.site.wait_report("images", timeout=60)
        out = report["out"]
        self.assertIsInstance(report["small"]["ok"], int)
        self.assertIsInstance(report["large"]["ok"], int)
        self.assertNotEqual(report["small"]["ok"], report["large"]["ok"])
        self.assertTrue(report["largeBack"])
        self.assertEqual(out["size"], {"ok": {"width": 2, "height": 1}})
        self.assertEqual(out["rgba"], {"ok": [1, 2, 3, 4, 250, 251, 252, 253]})
        self.assertEqual(out["large size"], {"ok": {"width": 256, "height": 128}})
        for name in ["short pixels", "pixels not bytes", "no height", "size of unknown",
                     "rgba without rid", "size after close", "close again",
                     "close without rid"]:
            self.assertIsInstance(out[name].get("error"), str, name)
        self.assertIn("3", out["short pixels"]["error"])
        self.assertIn("height", out["no height"]["error"])
        self.assertIn("rid", out["rgba without rid"]["error"])
        self.assertIn("bytes", out["pixels not bytes"]["error"])
        unsupported = {"error": "unsupported image format: only raw RGBA images (\"new\") are "
                                "supported"}
        for name in ["from_bytes png", "from_bytes nothing", "from_path png",
                     "from_path missing"]:
            self.assertEqual(out[name], unsupported, name)
        self.assertEqual(out["close"], {"ok": None})
        self.assertEqual(out["close large"], {"ok": None})


if __name__ == "__main__":
    main()
