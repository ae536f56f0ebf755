#!/usr/bin/env python3
"""The scene tools read each component's field list from its C++ header (tools/scenes/fieldlists.py), and
every component entry they write is checked against its class's list."""

import sys
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(REPO))

from tools.scenes import fieldlists, scenelib  # noqa: E402

FIXTURE = Path(__file__).resolve().parent / "headers"


class ReaderTest(unittest.TestCase):
    def setUp(self):
        self.headers = fieldlists.Headers(repo=str(FIXTURE), roots=("game",))

    def test_entries_in_order_with_types_and_defaults(self):
        self.assertEqual(self.headers.fields("BASE_FIELDS"), [
            ("float", "speed", "1.0f"),
            ("std::map<std::string, int>", "counts", None),  # the parentheses of a comma type are dropped
            ("std::string", "title", '"a, b)"'),
        ])

    def test_a_class_gets_its_bases_fields_first(self):
        self.assertEqual([f.name for f in self.headers.class_fields("Derived")],
                         ["speed", "counts", "title", "tint", "count"])
        self.assertEqual(self.headers.class_fields("Derived")[3].default, "{1, 0.5f, 0, 1}")
        self.assertIsNone(self.headers.class_fields("Inner"))

    def test_errors_name_the_header_and_the_macro(self):
        cases = [
            ("MISSING_FIELDS", "no header under game/ defines the field list MISSING_FIELDS(F)"),
            ("OLD_FIELDS", "no header under game/ defines the field list OLD_FIELDS(F)"),  # commented out
            ("BROKEN_FIELDS", "game/fixture.h:26: BROKEN_FIELDS: entry 2, 'F(int)': expected F(type, name[, default])"),
        ]
        for macro, message in cases:
            with self.subTest(macro=macro), self.assertRaises(fieldlists.FieldListError) as caught:
                self.headers.fields(macro)
            self.assertEqual(str(caught.exception), message)

    def test_every_component_list_of_the_game_reads(self):
        headers = fieldlists.headers()
        self.assertEqual(headers.macro_of("GameManager"), "GAME_MANAGER_FIELDS")
        for cls in headers.classes:
            with self.subTest(cls=cls):
                self.assertTrue(headers.class_fields(cls))


class WrittenFieldsTest(unittest.TestCase):
    # (component entry, the fields the check reports)
    CASES = [
        (scenelib.comp("Rotator", speed=90, enabled=False), []),
        (scenelib.comp("Rotator", sped=90), ["sped"]),
        (scenelib.box_collider((1, 1, 1), center=(0, 1, 0), trigger=True), []),  # base class fields
        (scenelib.comp("BoxCollider", radius=1), ["radius"]),
        (scenelib.comp("SettingSwitch", key="Sound"), []),  # no list: left to the loader
    ]

    def test_unknown_fields_are_reported_with_object_and_list(self):
        for entry, unknown in self.CASES:
            with self.subTest(entry=entry):
                root = scenelib.obj("Root", children=[scenelib.obj("Child", [entry])])
                problems = scenelib.field_problems(scenelib.resolve({"objects": [root]}))
                self.assertEqual(len(problems), 1 if unknown else 0, problems)
                for name in unknown:
                    self.assertIn("/Root/Child: %s has no field '%s'" % (entry["class"], name), problems[0])

    def test_a_written_file_stops_at_an_unknown_field(self):
        with self.assertRaises(SystemExit) as caught:
            scenelib.file_text(scenelib.obj("Spinner", [scenelib.comp("Rotator", sped=90)]), "scenes/x.json")
        self.assertEqual(str(caught.exception), "scenes/x.json: /Spinner: Rotator has no field 'sped' "
                         "(its list: ROTATOR_FIELDS in game/gameplay/rotator.h)")


if __name__ == "__main__":
    unittest.main()
