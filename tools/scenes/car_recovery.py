"""The stuck-car prompt of the gameplay scene: a button in the middle of the screen that CarRecovery
(on the GameManager object) shows while the car lies on its roof, side or tail or is stuck with the gas
held; pressing it resets like the reset button, and the component resets by itself when its count ends.
gameplay.py places the prompt on the canvas and the component beside GameManager."""

from .scenelib import bind, button, comp, label, rect


def prompt(gm, click):
    """The prompt, hidden until CarRecovery shows it; its caption and count are the component's."""
    caption = label("Caption", "Press R to reset", (0.5, 0), (0, 34), (420, 44), font=30, bold=True)
    count = label("Countdown", "", (0.5, 1), (0, -24), (420, 30), font=20, color="#fff1d6")
    return button("StuckPrompt", None, click(bind(gm, "resetPosition")), (0.5, 0.5), (0, -40), (440, 104),
                  color="#d8661ceb", active=False, radius=24, children=[caption, count]).keep(
        caption=caption, count=count)


def component(prompt_object):
    return comp("CarRecovery", prompt=prompt_object.path, promptText=prompt_object.caption.ref("Text"),
                countdownText=prompt_object.count.ref("Text"), stuckSeconds=3.0, flippedSeconds=1.0,
                resetSeconds=5.0)
