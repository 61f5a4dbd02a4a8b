"""Cases for include_rules.py: a small tree of the house with one include planted at a time."""

import os
import tempfile
import unittest

import include_rules

# The tree every case starts from: a file of each floor, each including only what it may.
TREE = {
    "Stage/base/Log.h": [],
    "Stage/core/Random.h": [],
    "Stage/scene/Node.h": ['#include "Stage/base/Log.h"'],
    "Stage/backend/sdl/DesktopApp.h": ['#include "Stage/scene/Node.h"'],
    "Classes/Framework/Utils/GameLog.h": ['#include "Stage/base/Log.h"'],
    "Classes/Model/Grid.h": [],
    "Classes/Model/Grid.cpp": ['#include "Model/Grid.h"', '#include "Framework/Utils/GameLog.h"'],
    "Classes/Engine/Screen/BaseLayer.h": ['#include "Stage/scene/Node.h"'],
    "Classes/Engine/Layer/LayerMgr.h": ['#include "Engine/Screen/BaseLayer.h"', '#include "Model/Grid.h"'],
    "Classes/Game/View/GUIGame.h": ['#include "Engine/Layer/LayerMgr.h"'],
    "Classes/Shell/GameEngine.cpp": ['#include "Game/View/GUIGame.h"'],
    "app/main.cpp": ['#include "Shell/GameEngine.cpp"', '#include "Stage/backend/sdl/DesktopApp.h"'],
    "tests/Fixture.h": [],
}

# (file, planted include, what the finding says; None when the include is allowed)
CASES = [
    ("Classes/Model/Grid.cpp", '#include "Stage/scene/Node.h"', '"Stage/scene/Node.h": model may not include stage'),
    ("Classes/Model/Grid.cpp", '#include "Stage/core/Random.h"', None),
    ("Classes/Model/Grid.cpp", '#include "Engine/Layer/LayerMgr.h"', "model may not include engine"),
    ("Classes/Model/Grid.cpp", '#include "../Game/View/GUIGame.h"', "model may not include game"),
    ("Classes/Model/Grid.cpp", '#include "tests/Fixture.h"', "is not production code"),
    ("Classes/Model/Grid.cpp", '#include "Model/Gone.h"', "names no file"),
    ("Classes/Framework/Utils/GameLog.h", '#include "Model/Grid.h"', "framework may not include model"),
    ("Stage/scene/Node.h", '#include "Model/Grid.h"', "stage may not include model"),
    ("Stage/scene/Node.h", '#include "Stage/backend/sdl/DesktopApp.h"', "stage may not include stage_backend"),
    ("Stage/base/Log.h", '#include "Stage/scene/Node.h"', "stage_base may not include stage"),
    ("Classes/Engine/Screen/BaseLayer.h", '#include "Game/View/GUIGame.h"', "engine may not include game"),
    ("Classes/Engine/Screen/BaseLayer.h", '#include "Engine/Layer/LayerMgr.h"',
     "Classes/Engine/Screen -> Classes/Engine/Layer closes a circle of folders"),
    ("Classes/Game/View/GUIGame.h", '#include "Stage/core/Random.h"', None),
    ("Classes/Shell/GameEngine.cpp", '#include "Engine/Screen/BaseLayer.h"', None),
]


def plant(root, tree):
    for path, lines in tree.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write("#pragma once\n" + "".join(line + "\n" for line in lines))


class IncludeRulesTest(unittest.TestCase):
    def test_the_tree_as_it_is_breaks_no_rule(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, TREE)
            self.assertEqual(include_rules.check(root), [])

    def test_each_planted_include_is_found_with_its_file_line_and_rule(self):
        for path, include, expected in CASES:
            with self.subTest(path=path, include=include), tempfile.TemporaryDirectory() as root:
                tree = dict(TREE)
                tree[path] = tree[path] + [include]
                plant(root, tree)
                findings = include_rules.check(root)
                if expected is None:
                    self.assertEqual(findings, [])
                    continue
                # The planted line is the file's last: one for "#pragma once", one per include.
                where = f"{path}:{len(tree[path]) + 1}:"
                self.assertTrue(any(f.startswith(where) and expected in f for f in findings),
                                f"no finding at {where} saying {expected!r} in {findings}")

    def test_a_file_outside_every_floor_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, dict(TREE, **{"Classes/Misc/Helper.h": ['#include "Model/Grid.h"']}))
            findings = include_rules.check(root)
            self.assertEqual(len(findings), 1)
            self.assertTrue(findings[0].startswith("Classes/Misc/Helper.h:2:"), findings)
            self.assertIn("lies in no floor", findings[0])


if __name__ == "__main__":
    unittest.main()
