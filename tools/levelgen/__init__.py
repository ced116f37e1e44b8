"""The level generator (tools/make_level.py writes its files): the level list and the Load scene
(levels), one level scene put together (level) on its checked layout (layout), scene-file
builders (scene), seeded noise, island terrain with its shore walls (terrain), the shared
templates (models and characters), the facilities, the themed scenery, and the stable instance
ids a save keeps objects by (ids). The tools in tools/ import it as the package `levelgen`; its
tests (tests/tools) run with tools/ on the path."""
