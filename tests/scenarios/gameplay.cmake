# Scenarios of the gameplay scene and the drive demo (written by tools/scenes; see docs/gameplay-scene.md).
sky_scenario(gameplay_level0 gameplay_level0.scenario)
sky_scenario(gameplay_revive gameplay_revive.scenario)
sky_scenario(gameplay_menus gameplay_menus.scenario)
sky_scenario(gameplay_next_level gameplay_next_level.scenario)
sky_scenario(drive_demo drive_demo.scenario)
sky_scenario(gameplay_from_menu gameplay_from_menu.scenario)
