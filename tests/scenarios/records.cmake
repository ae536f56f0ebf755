# The run clock, best times, medals and ghosts end to end (docs/records.md).
sky_scenario(records_ghost records_ghost.scenario)
sky_scenario(records_ad_hold records_ad_hold.scenario)
sky_scenario(records_clean_run records_clean_run.scenario)
sky_scenario(records_ad_intro records_ad_intro.scenario)
