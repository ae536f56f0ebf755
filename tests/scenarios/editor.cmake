# The track editor end to end (docs/editor.md): build, edit, undo, test-drive, prove, publish, edit again
# from My tracks. Its store gets a folder of its own: the track library lives beside the store, and the
# published track must not show in another scenario's My tracks.
sky_scenario_own_folder(editor_build editor_build.scenario)
# A proving run that falls: back in the editor, unproven, nothing to publish.
sky_scenario(editor_prove_fails editor_prove_fails.scenario)
# The same end to end with clicks only, as a player with nothing but a mouse (then My tracks: its row,
# a run and its ghost, Share, Delete, Import). A store in a folder of its own, as above.
sky_scenario_own_folder(editor_mouse_only editor_mouse_only.scenario)
