#!/usr/bin/env python3
"""The include-order check on small trees: what it must catch and what it must let through."""

import importlib.util
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
spec = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        # A header in each library, so that every include below resolves.
        for path in ["src/AT_Sublayer/Reply/ReplyReader.h", "src/Core/WorkThread.h",
                     "src/GUIUtility/Kit.h", "src/Shell/APPShell.h", "src/Module/SMS/SMSController.h",
                     "src/MainController/MainController.h", "editions/c/ZelmoraProgram.h",
                     "tests/support/Fake.h"]:
            self.write(path, "")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def test_upward_and_peer_includes_are_named_by_file_and_line(self):
        self.write("src/GUIUtility/Kit.cpp", '#include "GUIUtility/Kit.h"\n\n#include "Shell/APPShell.h"\n')
        self.write("src/Module/SMS/SMSController.cpp", '  #  include "MainController/MainController.h"\n')
        self.write("editions/c/ZelmoraProgram.cpp", '#include "MainController/MainController.h"\n')
        self.write("src/MainController/MainController.cpp", '#include "editions/c/ZelmoraProgram.h"\n')
        self.write("src/AT_Sublayer/Reply/ReplyReader.cpp", '#include "Core/WorkThread.h"\n')
        problems = check_layers.check(self.root)
        self.assertEqual(sorted(p.split(": ")[0] for p in problems), [
            "editions/c/ZelmoraProgram.cpp:1",
            "src/AT_Sublayer/Reply/ReplyReader.cpp:1",
            "src/GUIUtility/Kit.cpp:3",
            "src/MainController/MainController.cpp:1",
            "src/Module/SMS/SMSController.cpp:1",
        ])
        self.assertIn("src/GUIUtility/Kit.cpp:3: cm_widgets includes src/Shell/APPShell.h of cm_gui", "\n".join(problems))

    def test_downward_own_and_foreign_includes_pass(self):
        self.write("editions/c/ZelmoraProgram.cpp",
                   '#include "editions/c/ZelmoraProgram.h"\n#include "ZelmoraProgram.h"\n'
                   '#include "Module/SMS/SMSController.h"\n#include "Shell/APPShell.h"\n'
                   '#include "ui_Missing.h"\n#include <QWidget>\n// #include "MainController/MainController.h"\n')
        self.assertEqual(check_layers.check(self.root), [])

    def test_folders_outside_the_map_and_headers_of_no_library_fail(self):
        self.write("src/NewThing/Thing.cpp", "")
        self.write("src/Core/WorkThread.cpp", '#include "tests/support/Fake.h"\n')
        problems = check_layers.check(self.root)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(problems[0].startswith("src/NewThing: folder belongs to no library"))
        self.assertTrue(problems[1].startswith("src/Core/WorkThread.cpp:1: cm_core includes tests/support/Fake.h"))

    def test_exit_status(self):
        self.assertEqual(check_layers.main(["check-layers.py", self.root]), 0)
        self.write("src/Core/WorkThread.cpp", '#include "Module/SMS/SMSController.h"\n')
        stderr = sys.stderr
        sys.stderr = open(os.devnull, "w")
        try:
            self.assertEqual(check_layers.main(["check-layers.py", self.root]), 1)
        finally:
            sys.stderr.close()
            sys.stderr = stderr


if __name__ == "__main__":
    unittest.main()
