// The graphics engine: the one GfxEngine (device, frame rendering, loss and reset), the picture
// classes, picture archives and packs with their cache, composition, transitions, shakes,
// slides, colour tone effects, image filters and BMP screenshots.
//
// Pieces:
//   gfx_engine.h           GfxEngine with its members, construction and the first reset (its
//                          glyph, text-plane and message-window operations live in src/text)
//   gfx_device.h           the device globals and the creation with its fallbacks
//   frame.h                RenderFrame and the frame's layer order, the active panel
//   sprite_base.h          SpriteBase;  sprite.h  Sprite;  ordered_sprite.h  OrderedSprite
//   scene_set.h            SceneSet;  text_style.h  TextStyle and TextRecord
//   texture_helpers.h      textures from BMP and DDS images, masks, blits, SaveAsDds
//   bmp_image.h, dds_image.h   the images in memory, read bounded
//   picture_archive.h      the packs, LoadIaf and its fallbacks
//   image_cache.h          the packed-record cache
//   composition.h          LoadImageComposed with "CG\EVINFO.BIN", ComposeMasked
//   picture_names.h        the system picture names, g_SystemImage, g_LastImageName
//   gfx_engine_pictures.h  the work image, dimming, CheckMouseClick
//   scene_pictures.h       the scene methods (backgrounds, centre character, the scene from its
//                          records) and the background scroll position; scene_build.h their shared
//                          steps; scene_calls.h the test hook on them
//   effect_loop.h          the step loop of every blocking effect, the effect states, g_AlphaRamp
//   transition_sound.h     the sound steps of the effects (fades carried by a transition)
//   transitions.cpp        crossfades, the scene change, the background change, tones again,
//                          the timed wait;  rule_wipe.h the rule wipe;  change_pictures.h the
//                          change pictures and ComposeOverlap
//   shakes_slides.cpp      shakes, slides, the background scroll;  character_moves.cpp moves,
//                          additions, removals and the slot order
//   image_filters.h        the blurs of the filter rectangle;  picture_animation.cpp the frame
//                          animation
//   color_effects.h        the colour-tone table, the effect command, the lookup, the tones;
//                          tone_curves.h the curve files and the curve pack
//   halve_colours.h        HalveBmpColours
//   image_cut.h            CutImagePart, CutImagePartCached (the end caps), the screen blit,
//                          CutRect, g_CutWords3: rectangles of a sheet into the cut buffer
//   text_layer.h           TextLayer (two planes drawn as quads: text, selections, fills,
//                          picture rectangles) and ScreenLayer, g_ScreenLayer's start-up calls
//   thumbnail.h            g_ThumbBmp, ComposeThumbnail, MakeThumbnail, MakeIcon,
//                          CopyPixelRowsFlipped;  thumbnail_shrink.h  the area-averaging resize
//   bmp_screenshot.h       SaveImageAsBmp, SaveSceneAsBmp: BMP files in the "BMP" folder
#pragma once
