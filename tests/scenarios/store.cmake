# The preference store's faults end to end (docs/store.md): a store that cannot be opened (here a
# folder) lets the game go on in memory, with one warning on the terminal and a note on screen.
sky_scenario_expect(store_unopenable 0 "warning: Progress will not be saved in this run."
                    --prefs ${SCN} --scene menu --scenario ${SCN}/store_unopenable.scenario)
# A file named with --prefs that is not a store at all (someone's notes, copied here at configure) is
# refused and left as it is: the run goes on in memory the same way.
configure_file(${SCN}/store_notes.txt ${CMAKE_CURRENT_BINARY_DIR}/store_notes.txt COPYONLY)
sky_scenario_expect(store_not_a_store 0 "was left as it is (it is not a preferences store"
                    --prefs ${CMAKE_CURRENT_BINARY_DIR}/store_notes.txt --scene menu
                    --scenario ${SCN}/store_unopenable.scenario)
