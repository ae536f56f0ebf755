"""The run records in the gameplay scene: the RunRecords object (clock, best time, medals, ghost), the
run clock on the HUD and the records lines of the level-complete panel (the ghost switch of the settings
panel is a row of scenelib.SETTINGS). gameplay.py places these; docs/records.md describes them."""

from .scenelib import comp, image, label, obj, rect, text

# Made first, since other builders bind to it; run_records() gives it its component.
RUN_RECORDS = obj("RunRecords",
                  comment="The run clock, best times, medals and the ghost of the best run (docs/records.md).")
RR = RUN_RECORDS.ref("RunRecords")
RECORDS_HEIGHT = 90  # the records block sits under the title; the panel's own content moves down this much


def run_records(clock, records):
    """The RunRecords object, wired to the HUD clock and the complete panel's records block."""
    return RUN_RECORDS.set_components([comp(
        "RunRecords",
        clockLabel=clock.ref("Text"),
        runTimeText=records.run_time.ref("Text"),
        bestTimeText=records.best_time.ref("Text"),
        medalText=records.medal.ref("Text"),
        medalImage=records.medal_icon.ref("Image"),
        ghostAlpha=0.35,
        ghostFolder="",
    )])


def hud_clock():
    """The run clock, in the top bar's left end where the level's Timer label was: the one clock on screen,
    clear of the level title and of the banners."""
    return label("RunClock", "0:00.00", (0, 0), (130, 34), (220, 44), font=30, bold=True, color="#ffffff")


def complete_panel_records():
    """Time, best time, medal and the gap to the next one, under the panel's title."""
    run_time = label("RunTime", "Time 0:00.00", (0.5, 0), (-150, 22), (300, 44), font=30, bold=True)
    best_time = label("BestTime", "", (0.5, 0), (150, 22), (300, 44), font=28, color="#c8d2ea")
    medal_icon = obj("MedalIcon", [rect((0.5, 0), (-178, 66), (38, 38)), image("#ffd22e", icon="star", raycast=False)],
                     active=False)
    medal = label("Medal", "", (0.5, 0), (92, 66), (480, 40), font=24, color="#ffd22e", align="left", bold=True)
    return obj("Records", [rect((0.5, 0), (0, 145), (700, RECORDS_HEIGHT))],
               children=[run_time, best_time, medal_icon, medal]).keep(
        run_time=run_time, best_time=best_time, medal=medal, medal_icon=medal_icon)


def below_records():
    """The rect of a panel's stretched content, moved down under the records block."""
    return rect(amin=(0, 0), amax=(1, 1), pos=(0, RECORDS_HEIGHT / 2), size=(0, -RECORDS_HEIGHT))


def add_level_badge(level_button, level, mode):
    """A level button of the level selection gets the level's medal (a star at its top right) and best
    time (on a dark pill at its top centre, above the number, which menu.py keeps clear of it);
    LevelRecordBadge finds the two by name and shows each only when there is one."""
    level_button["components"].append(comp("LevelRecordBadge", level=level, mode=mode))
    level_button.setdefault("children", []).extend([
        obj("Medal", [rect((1, 0), (-17, 19), (26, 26)), image("#ffd22e", icon="star", raycast=False)], active=False),
        obj("BestTime", [rect((0.5, 0), (-2, 20), (96, 28)), image("#00000073", 14, raycast=False),
                         text("", 20, "#ffe9a8", bold=True)], active=False),
    ])
    return level_button
