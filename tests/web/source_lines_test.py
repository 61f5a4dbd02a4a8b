"""Which deb-src lines scripts/debian-source-lines.py makes of a machine's apt sources: both of
apt's formats, the entries it must leave out, and the failure when nothing is left.
Run by scripts/test-web.sh: python3 -m unittest tests/web/source_lines_test.py"""

import os
import runpy
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "debian-source-lines.py")
source_lines = runpy.run_path(SCRIPT)["source_lines"]

KEY = "/usr/share/keyrings/debian-archive-keyring.gpg"

# (what, file name, text, the lines expected)
CASES = [
    ("deb822 with two suites and a key",
     "debian.sources",
     f"Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm bookworm-updates\n"
     f"Components: main\nSigned-By: {KEY}\n\n"
     f"Types: deb\nURIs: http://mirror.example/debian-security\nSuites: bookworm-security\n"
     f"Components: main contrib\nSigned-By: {KEY}\n",
     [f"deb-src [signed-by={KEY}] http://mirror.example/debian bookworm main",
      f"deb-src [signed-by={KEY}] http://mirror.example/debian bookworm-updates main",
      f"deb-src [signed-by={KEY}] http://mirror.example/debian-security bookworm-security main contrib"]),
    ("one-line entries, with and without options, comments and blank lines",
     "sources.list",
     "# the local mirror\n\ndeb http://mirror.example/debian bookworm main non-free-firmware\n"
     f"deb [arch=amd64 signed-by={KEY}] http://mirror.example/debian bookworm-updates main # updates\n"
     "deb [ trusted=yes ] http://other.example/debian bookworm main\n",
     ["deb-src http://mirror.example/debian bookworm main non-free-firmware",
      f"deb-src [signed-by={KEY}] http://mirror.example/debian bookworm-updates main",
      "deb-src http://other.example/debian bookworm main"]),
    ("other archives, other releases and disabled stanzas are left out; duplicates come once",
     "mixed.sources",
     "Types: deb\nURIs: https://vendor.example/apt\nSuites: nodistro\nComponents: main\n\n"
     "Types: deb\nURIs: http://mirror.example/debian\nSuites: trixie\nComponents: main\n\n"
     "Enabled: no\nTypes: deb\nURIs: http://off.example/debian\nSuites: bookworm\nComponents: main\n\n"
     "Types: deb deb-src\nURIs: http://mirror.example/debian\nSuites: bookworm\nComponents: main\n\n"
     "Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm\nComponents: main\n",
     ["deb-src http://mirror.example/debian bookworm main"]),
    ("a key written inside the stanza keeps apt's default keys",
     "inline.sources",
     "Types: deb\nURIs: http://mirror.example/debian\nSuites: bookworm\nComponents: main\n"
     "Signed-By:\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mQINBF\n -----END PGP PUBLIC KEY BLOCK-----\n",
     ["deb-src http://mirror.example/debian bookworm main"]),
    ("an entry without components or suite is no entry",
     "broken.list",
     "deb http://mirror.example/debian\ndeb http://mirror.example/debian bookworm\n",
     []),
]


class SourceLines(unittest.TestCase):
    def test_cases(self):
        for what, name, text, expected in CASES:
            with self.subTest(what):
                self.assertEqual(source_lines("bookworm", [(name, text)]), expected)

    def test_files_as_the_build_script_passes_them(self):
        with tempfile.TemporaryDirectory() as folder:
            listed = os.path.join(folder, "debian.sources")
            with open(listed, "w") as f:
                f.write(CASES[0][2])
            missing = os.path.join(folder, "sources.list")
            run = subprocess.run([sys.executable, SCRIPT, "bookworm", missing, listed], capture_output=True,
                                 text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout.splitlines(), CASES[0][3])
            # Nothing of that release there: a message and a failure, never an empty list.
            run = subprocess.run([sys.executable, SCRIPT, "trixie", listed, missing], capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (1, ""))
            self.assertIn("no entry of Debian's trixie suites", run.stderr)


if __name__ == "__main__":
    unittest.main()
