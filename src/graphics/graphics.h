// The graphics engine: the one GfxEngine (device, frame rendering, loss and reset), the picture
// classes, picture archives and packs with their cache, composition, transitions, shakes,
// slides, colour tone effects, image filters and BMP screenshots.
#pragma once
