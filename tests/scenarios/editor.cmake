# The track editor end to end (docs/editor.md): build, edit, undo, test-drive, prove, publish, edit again
# from My tracks. Its store gets a folder of its own: the track library lives beside the store, and the
# published track must not show in another scenario's My tracks.
set(SKY_EDITOR_TMP ${TMP}/editor_build)
add_test(NAME scenario.editor_build
         COMMAND ${SKYWAY} --headless --seed 7 --prefs ${SKY_EDITOR_TMP}/editor_build.prefs
                 --scenario ${SCN}/editor_build.scenario
         WORKING_DIRECTORY ${SKY_TEST_OUTPUT})
set_tests_properties(scenario.editor_build PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED clean.editor_build)
add_test(NAME scenario.editor_build.clean
         COMMAND sh -c "rm -rf '${SKY_EDITOR_TMP}' && mkdir -p '${SKY_EDITOR_TMP}'")
set_tests_properties(scenario.editor_build.clean PROPERTIES FIXTURES_SETUP clean.editor_build)
# A proving run that falls: back in the editor, unproven, nothing to publish.
sky_scenario(editor_prove_fails editor_prove_fails.scenario)
# The same end to end with clicks only, as a player with nothing but a mouse (then My tracks: its row,
# a run and its ghost, Share, Delete, Import). A store in a folder of its own, as above.
set(SKY_EDITOR_MOUSE_TMP ${TMP}/editor_mouse_only)
add_test(NAME scenario.editor_mouse_only
         COMMAND ${SKYWAY} --headless --seed 7 --prefs ${SKY_EDITOR_MOUSE_TMP}/prefs.db
                 --scenario ${SCN}/editor_mouse_only.scenario
         WORKING_DIRECTORY ${SKY_TEST_OUTPUT})
set_tests_properties(scenario.editor_mouse_only PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED clean.editor_mouse_only)
add_test(NAME scenario.editor_mouse_only.clean
         COMMAND sh -c "rm -rf '${SKY_EDITOR_MOUSE_TMP}' && mkdir -p '${SKY_EDITOR_MOUSE_TMP}'")
set_tests_properties(scenario.editor_mouse_only.clean PROPERTIES FIXTURES_SETUP clean.editor_mouse_only)
