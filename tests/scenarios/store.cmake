# The preference store's faults end to end (docs/store.md): a store that cannot be opened (here a
# folder) lets the game go on in memory, with one warning on the terminal and a note on screen.
sky_scenario_expect(store_unopenable 0 "warning: Progress will not be saved in this run."
                    --prefs ${SCN} --scene menu --scenario ${SCN}/store_unopenable.scenario)
