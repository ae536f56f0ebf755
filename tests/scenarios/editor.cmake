# The track editor end to end (docs/editor.md): build, edit, undo, test-drive, prove, publish.
sky_scenario(editor_build editor_build.scenario)
