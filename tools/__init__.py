"""The project's tools, one package: run them from the repository's root as modules, e.g.
`python3 -m tools.scenes.build_scenes` or `python3 -m tools.levels.build_levels`."""
