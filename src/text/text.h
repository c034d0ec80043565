// Text and the message window: glyph rasterising and glyph caches, the two text planes and line
// reveal, the message window layer, its button bar, the backlog screen and the staff roll.
#pragma once
