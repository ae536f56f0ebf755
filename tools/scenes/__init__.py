"""The scene generator and its one helper library, scenelib (docs/architecture.md)."""
