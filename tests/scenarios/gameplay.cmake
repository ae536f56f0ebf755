# Scenarios of the gameplay scene and the drive demo (written by tools/scenes; see docs/gameplay-scene.md).
sky_scenario(gameplay_level0 gameplay_level0.scenario)
sky_scenario(gameplay_revive gameplay_revive.scenario)
sky_scenario(gameplay_menus gameplay_menus.scenario)
sky_scenario(gameplay_next_level gameplay_next_level.scenario)
sky_scenario(drive_demo drive_demo.scenario)
sky_scenario(gameplay_from_menu gameplay_from_menu.scenario)

# The committed scenes and templates are what tools/scenes writes (run it after rebuilding the levels).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME scenes.generated COMMAND ${Python3_EXECUTABLE} -m tools.scenes.build_scenes --check
           WORKING_DIRECTORY ${SKY_ROOT})
endif()
sky_scenario(gameplay_back_key gameplay_back_key.scenario)
sky_scenario(settings_camera_distance settings_camera_distance.scenario)
sky_scenario(gameplay_panels gameplay_panels.scenario)
# A car wedged against a rail with the gas held: the reset prompt, then back at the start marker.
sky_scenario(gameplay_stuck_car gameplay_stuck_car.scenario)
# The controls page: rebinding, refusals and the prompt; looking away pauses; the camera key.
sky_scenario(controls_rebind controls_rebind.scenario)
sky_scenario(focus_pause focus_pause.scenario)
