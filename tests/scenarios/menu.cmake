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
sky_scenario_own_folder(menu_my_tracks menu_my_tracks.scenario)
