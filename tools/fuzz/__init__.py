"""The fuzzing driver (docs/reliability.md)."""
