# Scenarios of the menu scene (tools/scenes/menu.py; see docs/menu.md).
sky_scenario(menu_first_level menu_first_level.scenario)
sky_scenario(menu_bad_input menu_bad_input.scenario)
sky_scenario(menu_rewards menu_rewards.scenario)
sky_scenario(menu_ghost_switch menu_ghost_switch.scenario)
sky_scenario(menu_locked_level menu_locked_level.scenario)
sky_scenario(menu_first_banner menu_first_banner.scenario)
sky_scenario(menu_rewarded_early_close menu_rewarded_early_close.scenario)
# My tracks keeps its tracks (and ghosts) beside the store: a store in a folder of its own, emptied first,
# so the run starts without any and no other scenario's tracks show in its list.
set(SKY_MY_TRACKS_DIR ${TMP}/menu_my_tracks)
add_test(NAME scenario.menu_my_tracks
         COMMAND ${SKYWAY} --headless --seed 7 --prefs ${SKY_MY_TRACKS_DIR}/prefs.db --scenario ${SCN}/menu_my_tracks.scenario
         WORKING_DIRECTORY ${SKY_TEST_OUTPUT})
set_tests_properties(scenario.menu_my_tracks PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED clean.menu_my_tracks)
add_test(NAME scenario.menu_my_tracks.clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${SKY_MY_TRACKS_DIR})
add_test(NAME scenario.menu_my_tracks.folder COMMAND ${CMAKE_COMMAND} -E make_directory ${SKY_MY_TRACKS_DIR})
set_tests_properties(scenario.menu_my_tracks.clean PROPERTIES FIXTURES_SETUP clean.menu_my_tracks)
set_tests_properties(scenario.menu_my_tracks.folder PROPERTIES FIXTURES_SETUP clean.menu_my_tracks
                     DEPENDS scenario.menu_my_tracks.clean)
