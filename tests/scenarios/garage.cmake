# The garage end to end: buying a car, paint and neon, driving it, videos that revive and double.
sky_scenario(garage_flow garage_flow.scenario)
sky_scenario(garage_palette garage_palette.scenario)
# The garage's panels: modal notices, fresh buttons, the paint on every view of the car.
sky_scenario(garage_panels garage_panels.scenario)
