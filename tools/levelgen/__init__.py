"""The level generator's parts (tools/make_level.py puts them together): scene-file builders,
seeded noise, island terrain with its shore walls, the shared templates (models and characters),
the facilities, and the themed scenery."""
