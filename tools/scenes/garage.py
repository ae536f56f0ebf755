"""The garage module of the menu scene: the car carousel, the wallet, the paint and neon shop and the
palette. menu.py places what `module(back)` returns as the hub's garage panel; `back` is the list of
bindings its Back button runs (the hub's module switch)."""

from scenelib import button, panel


def module(back):
    # Until the shop is built the garage is an empty panel with a way out.
    return panel("GaragePanel", [
        button("BackButton", "Back", back, (0, 1), (110, -60), (180, 70), color="#3a4a6a"),
    ], full=True, color=(0, 0, 0, 0))
