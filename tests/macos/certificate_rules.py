#!/usr/bin/env python3
"""The test site's certificate meets the rules macOS 10.15 and later set for TLS server
certificates, which apply to a pinned anchor too: without them the Mac's server-trust check
refuses the test site and every launch test times out, while Linux (which pins the exact
certificate) never notices. Checked here with openssl on the certificate the harness makes:

  a leaf (basicConstraints CA:FALSE), extendedKeyUsage serverAuth, every host of the harness and
  of the test build (platform/harness_environment.h) in subjectAltName, RSA of 2048 bits or more, a
  SHA-2 signature, at most 825 days of validity.
"""

import datetime
import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402


def test_build_hosts():
    with open(os.path.join(ROOT, "platform", "harness_environment.h")) as f:
        text = f.read()
    block = re.search(r"test_certificate_hosts = \{(.*?)\};", text, re.S).group(1)
    return re.findall(r'"([^"]+)"', block)


class CertificateRulesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cert, _ = harness.make_certificate(cls.folder.name)
        cls.text = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-text"],
                                  check=True, capture_output=True, text=True).stdout
        dates = subprocess.run(["openssl", "x509", "-in", cert, "-noout", "-startdate",
                                "-enddate"], check=True, capture_output=True, text=True).stdout
        cls.dates = dict(line.split("=", 1) for line in dates.split("\n") if "=" in line)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def extension(self, name):
        match = re.search(r"X509v3 " + name + r":( critical)? *\n\s*(.*)\n", self.text)
        self.assertIsNotNone(match, name + " missing:\n" + self.text)
        return match.group(2).strip()

    def test_a_leaf_for_server_authentication(self):
        self.assertEqual(self.extension("Basic Constraints"), "CA:FALSE")
        self.assertIn("TLS Web Server Authentication", self.extension("Extended Key Usage"))

    def test_every_host_in_the_subject_alternative_name(self):
        names = set(re.findall(r"DNS:([^,\s]+)", self.extension("Subject Alternative Name")))
        self.assertEqual(set(harness.CERT_HOSTS), set(test_build_hosts()))
        self.assertTrue(set(harness.CERT_HOSTS) <= names, names)

    def test_key_signature_and_validity(self):
        bits = int(re.search(r"Public-Key: \((\d+) bit\)", self.text).group(1))
        self.assertGreaterEqual(bits, 2048)
        algorithm = re.search(r"Signature Algorithm: (\S+)", self.text).group(1)
        self.assertRegex(algorithm, r"^sha(256|384|512)With")
        parse = lambda text: datetime.datetime.strptime(text.strip(), "%b %d %H:%M:%S %Y %Z")
        days = (parse(self.dates["notAfter"]) - parse(self.dates["notBefore"])).days
        self.assertLessEqual(days, 825)


if __name__ == "__main__":
    unittest.main(verbosity=2)
