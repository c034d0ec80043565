// The extras' figures (scenes: extras_scene.h): a drawing pass of the staff roll, alone and with a
// new line strip, beside the plain frame of the scene (render_frame, figures_frame.cpp); a gallery
// page change's build beside loading its background and its page picture once.
#include "../extras_scene.h"
#include "runner.h"

void RegisterExtrasFigures() {
  side::Register("staff_roll_pass", benchscene::StaffRollPass);
  side::Register("staff_roll_pass_strip", benchscene::StaffRollPassWithStrip);
  side::Register("gallery_page_build", benchscene::GalleryPageBuild);
  side::Register("gallery_pictures_load", benchscene::GalleryPicturesLoad);
  side::AddFigure({"drawing pass of the staff roll (background, fading picture, 3 layers)",
                   "staff_roll_pass", "render_frame", "the plain frame of the scene",
                   side::Shown::kTime, 0, "ratio at most 2"});
  side::AddFigure({"drawing pass of the staff roll with a new line strip",
                   "staff_roll_pass_strip", "render_frame", "the plain frame of the scene",
                   side::Shown::kTime, 0, "ratio at most 3"});
  side::AddFigure({"gallery page change's build (BuildPage, Layout, page numbers)",
                   "gallery_page_build", "gallery_pictures_load",
                   "loading its background and page picture once", side::Shown::kTime, 0,
                   "ratio at most 3"});
}
