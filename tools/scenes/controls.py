"""The controls page of the settings panels (the menu's and the level's): one row per action of the
game with its two key slots and its gamepad slot, a line saying what the last press did, the rumble
switch, "Reset to defaults" and "Done". Its ControlsPanel (game/common/controls.h) fills the slots'
captions and listens for the key or button pressed after a slot."""

from .scenelib import BLUE, GREEN, GREY, ORANGE, bind, button, comp, image, label, obj, panel, stretch

# The actions in the order of the engine's table (engine/core/input_bindings.cpp): ControlsPanel's
# slot lists follow it.
ACTIONS = ("Gas", "Brake", "Left", "Right", "Handbrake", "Nitro", "Reset", "Pause", "Camera")
KEY_SLOTS = 2

SHADE = (0.0, 0.02, 0.06, 0.62)
BOX = (0.07, 0.1, 0.18, 0.97)
TOP, STEP = 108, 40           # the first row's centre and the rows' spacing (reference pixels)
COLUMNS = (-120, 85, 290)     # key 1, key 2, gamepad
SIZE = (900, 580)             # fits a 844x390 phone held sideways (652 reference pixels tall) under the banner


def controls_page(click, hide_binding, offset_y=30):
    """The page: a full-screen shade over what is under it, and the box. `click(*more)` gives a button's
    bindings with the scene's click sound; `hide_binding(page)` is the binding that hides the page.
    Returns the page's object (hidden); `.controls` on it is its ControlsPanel reference."""
    page = obj("ControlsPanel", active=False)
    controls = page.ref("ControlsPanel")
    done = button("DoneButton", "Done", click(hide_binding(page)), (0.5, 1), (300, -38), (240, 56), color=GREEN,
                  icon="check", font=22)
    children = [
        label("Title", "Controls", (0.5, 0), (0, 36), (500, 50), font=34, bold=True),
        label("KeysHeader", "Keys", (0.5, 0), ((COLUMNS[0] + COLUMNS[1]) // 2, 76), (300, 30), font=20,
              color="#c8d2ea", bold=True),
        label("PadHeader", "Gamepad", (0.5, 0), (COLUMNS[2], 76), (200, 30), font=20, color="#c8d2ea", bold=True),
    ]
    key_buttons, pad_buttons = [], []
    for i, action in enumerate(ACTIONS):
        y = TOP + i * STEP
        children.append(label("Row" + action, action, (0.5, 0), (-330, y), (200, 36), font=22, align="left",
                              bold=True))
        for slot in range(KEY_SLOTS):
            b = button("%sKey%d" % (action, slot + 1), "-", click(bind(controls, "listenKey", i * KEY_SLOTS + slot)),
                       (0.5, 0), (COLUMNS[slot], y), (190, 34), color=BLUE, font=20, radius=10)
            key_buttons.append(b)
            children.append(b)
        p = button(action + "Pad", "-", click(bind(controls, "listenPad", i)), (0.5, 0), (COLUMNS[2], y), (190, 34),
                   color=GREY, font=20, radius=10)
        pad_buttons.append(p)
        children.append(p)
    message = label("Message", "", (0.5, 0), (0, TOP + len(ACTIONS) * STEP + 4), (820, 32), font=20, color="#ffd22e")
    children.append(message)
    children.append(button("ResetDefaultsButton", "Reset to defaults", click(bind(controls, "resetToDefaults")),
                           (0.5, 1), (-300, -38), (260, 56), color=ORANGE, icon="restart", font=20))
    children += rumble_switch((0, -38))
    children.append(done)
    box = panel("Box", children, BOX, size=SIZE, pos=(0, offset_y), active=True)
    page.set_components([
        stretch(),
        image(list(SHADE)),
        comp("ModalPanel", backButtons=[done.ref("Button")]),
        comp("ControlsPanel", keyButtons=[b.path for b in key_buttons], padButtons=[b.path for b in pad_buttons],
             message=message.ref("Text")),
    ])
    page["children"] = [box]
    return page.keep(controls=controls)


def rumble_switch(pos):
    """The "RumbleOff" setting's switch (docs/store.md): the button of the stored value shows."""
    holder = obj("RumbleSwitch", [stretch()])
    switch = holder.ref("SettingSwitch")
    on = button("RumbleOn", "Rumble on", [bind(switch, "choose", 1)], (0.5, 1), pos, (240, 56), color=GREEN,
                icon="check", font=20)
    off = button("RumbleOffButton", "Rumble off", [bind(switch, "choose", 0)], (0.5, 1), pos, (240, 56), color=GREY,
                 icon="close", font=20, active=False)
    holder["components"].append(comp("SettingSwitch", key="RumbleOff", values=[0, 1], buttons=[on.path, off.path]))
    holder["children"] = [on, off]
    return [holder]
