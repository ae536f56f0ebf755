# The template menu scenes ("Garage" and "Day_Car", see docs/template-menu.md).
sky_scenario(template_menu template_menu.scenario)
sky_scenario(template_game_levels template_game_levels.scenario)
