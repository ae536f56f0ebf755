"""The level builder, the autopilot runner and the par times (docs/levels.md)."""
