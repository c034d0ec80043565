// Text and the message window: glyph rasterising and glyph caches, the two text planes and line
// reveal, the message window layer, its button bar, the backlog screen and the staff roll.
//
// Pieces (the GfxEngine operations of this folder are declared in graphics/gfx_engine.h):
//   glyph_fonts.h       g_FontFaces, the weight rule, fonts kept by face, height and weight
//   glyph_draw.h        DrawGlyphGray, DrawGlyph, DrawGlyphGdi, DrawGlyphGdi2 (glyph_draw.cpp)
//   glyph_cell.h        a cell in the planes: fill, clipped alpha writes, upload
//   glyph_smoothing.h   corner and half-size smoothing of the drawing surface
//   glyph_raster.cpp    the five rasterisers;  glyph_cache.cpp  the two glyph caches
//   plane_copy.h        planes to textures, clipped;  text_planes.h  the message planes, tabs
//   line_reveal.h       the gradient reveal of a line ("MSGGR")
//   msg_layer.h         MsgLayer, its texture helpers, the links it installs
//   msg_layer_engine.cpp  OpenMsgLayer, CloseMsgLayer, DrawNamePlate, the offset
#pragma once
