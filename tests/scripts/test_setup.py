"""scripts/setup as a user who is not root, on a machine that lacks part of the build: it installs
through sudo only when sudo lets the user in, and otherwise names what to install and stops."""

import os
import subprocess
import tempfile
import unittest

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "setup")

# Found on PATH by setup; PATH holds only these stand-ins, so the build's programs are missing.
STUBS = {
    "id": 'echo 1000\n',
    "apt-get": 'echo "apt-get $*" >>"$CALLS"\n',
    "sudo": 'if [ "$*" = "-n true" ]; then\n'
            '  [ "$SUDO_LETS_IN" = yes ] || { echo "sudo: a password is required" >&2; exit 1; }\n'
            '  exit 0\n'
            'fi\n'
            'echo "sudo $*" >>"$CALLS"\n',
}
MISSING = "g++ make cmake pkg-config"
COMMAND = "apt-get install --no-install-recommends " + MISSING


def run_setup(stubs, lets_in):
    with tempfile.TemporaryDirectory() as bin_dir:
        for name in stubs:
            path = os.path.join(bin_dir, name)
            with open(path, "w", encoding="utf-8") as stub:
                stub.write("#!/bin/sh\n" + STUBS[name])
            os.chmod(path, 0o755)
        calls = os.path.join(bin_dir, "calls")
        env = {"PATH": bin_dir, "CALLS": calls, "SUDO_LETS_IN": lets_in}
        done = subprocess.run(["/bin/bash", SETUP], env=env, capture_output=True, text=True,
                              check=False)
        made = ""
        if os.path.exists(calls):
            with open(calls, encoding="utf-8") as said:
                made = said.read()
        return done.returncode, done.stderr, made


class SetupWithoutRoot(unittest.TestCase):
    def test_refused_without_a_sudo_that_lets_the_user_in(self):
        for name, stubs in [("no sudo", ["id", "apt-get"]),
                            ("sudo that asks or refuses", ["id", "apt-get", "sudo"])]:
            with self.subTest(name):
                status, said, calls = run_setup(stubs, "no")
                self.assertEqual(status, 1, said)
                self.assertNotIn("Installing", said)
                self.assertIn("This machine lacks these Debian packages: " + MISSING + ".", said)
                self.assertIn("  apt-get update && " + COMMAND, said)
                self.assertEqual(calls, "")

    def test_installs_through_a_sudo_that_lets_the_user_in(self):
        status, said, calls = run_setup(["id", "apt-get", "sudo"], "yes")
        self.assertIn("Installing " + MISSING + " ...", said)
        self.assertEqual(calls.splitlines(), [
            "sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq",
            "sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "
            "--no-install-recommends " + MISSING,
        ])
        # The stand-in sudo installs nothing, and setup says so.
        self.assertEqual(status, 1)
        self.assertIn("Still missing after the install: " + MISSING + ".", said)


if __name__ == "__main__":
    unittest.main()
