// The panel's life: construction, backgrounds, overlays, release and destruction.
#include "shell/menu_commands.h"
#include "ui/panel.h"

#include <vector>

#include "graphics/bmp_image.h"
#include "graphics/frame.h"
#include "graphics/gfx_engine.h"
#include "graphics/picture_names.h"
#include "platform/input.h"
#include "shell/wait_timer.h"
#include "shell/ime_context.h"
#include "ui/combo_box.h"
#include "ui/edit_box.h"
#include "ui/panel_button.h"
#include "ui/scroll_bar_ctl.h"
#include "ui/slider_ctl.h"
#include "ui/static_pict.h"
#include "ui/text_button.h"

// Not an owner: the panel's table owns the box. A click on an edit box sets it, and the
// destructors of the box and of its panel clear it.
EditBox* g_FocusEdit = nullptr;
// The index is the control type, so the order matters: edit boxes must stay at 8. DeleteControl
// tests an entry's destroy for null before calling it.
ControlEntry g_ControlEntries[kControlTypeCount] = {
    {}, {}, {}, {}, SliderControlEntry(), ScrollBarControlEntry(), {}, {}, EditBoxControlEntry(),
    ComboBoxControlEntry(),
};

namespace {

// The size of the image the last cut left in the cut buffer (0, 0 when none).
void CutSize(const GfxEngine& gfx, int32_t* w, int32_t* h) {
  // The size is read from the bitmap itself, not taken from the size that was asked for.
  BmpView cut;
  const bool ok = ParseBmp(gfx.m_cutBmp, sizeof(gfx.m_cutBmp), &cut);
  *w = ok ? cut.width : 0;
  *h = ok ? cut.height : 0;
}

}  // namespace

Panel::Panel() {
  // The menu bar stays off for the panel's life; the destructor turns it on again.
  EnableMenuBar(0);
  ClearLastImageName();
}

Panel::~Panel() {
  // The focus, the caret timer and the input method belong to the focused box's panel.
  for (int i = 0; g_FocusEdit != nullptr && i < m_count && m_table != nullptr; ++i) {
    // Only the panel that owns the focused box gives up the focus; another panel's end leaves it
    // alone. This has to run before ReleaseControls, which deletes both the box and the table
    // searched here.
    if (m_table[i].type == kEditBox && m_table[i].control == g_FocusEdit) {
      ImeSetOpenStatus(false);
      SetWaitTimer(1, 0, 0);
      g_FocusEdit = nullptr;
    }
  }
  ReleaseControls();
  EnableMenuBar(1);
}

void Panel::LoadBackground(const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t srcX, int32_t srcY) {
  if (g_Gfx == nullptr) return;
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  // The result tells whether the cut has a mask and so picks the loader. The pixels lie in the
  // shared cut buffer until the next cut.
  const int cut = g_Gfx->CutImagePart(name, srcX, srcY, w, h);
  if (cut != 0) {
    m_background.CreateNamedMasked(g_Device, name, g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp));
  } else {
    m_background.CreateNamed(g_Device, name, g_Gfx->m_cutBmp, sizeof(g_Gfx->m_cutBmp));
  }
  m_background.SetPos(x, y);
}

void Panel::LoadBackgroundAlpha(const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                                int32_t srcX, int32_t srcY) {
  // A cut without a mask behind it makes an opaque picture, whichever loader asked.
  LoadBackground(name, x, y, w, h, srcX, srcY);
}

void Panel::LoadBackgroundFromBitmap(const uint8_t* bmp, size_t size, int32_t x, int32_t y,
                                     int32_t w, int32_t h) {
  if (g_Gfx == nullptr) return;
  m_x = x;
  m_y = y;
  m_w = w;
  m_h = h;
  // w and h only fill in the panel's rectangle; the picture is made from the bitmap alone.
  m_background.CreateFromBmpMasked(g_Device, bmp, size);
  m_background.SetPos(x, y);
}

// Unlike the loaders, this leaves m_x, m_y, m_w and m_h as they were.
void Panel::CreateBlankBackground(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (g_Gfx == nullptr) return;
  m_background.CreateBlank(g_Device, w, h);
  m_background.SetPos(x, y);
}

void Panel::BlitDecorations(const char* name, const BlitRect* pieces, int n) {
  if (g_Gfx == nullptr || pieces == nullptr || n <= 0) return;
  // The pieces come straight from the decoded sheet, not from a copy of it.
  size_t size = 0;
  const int masked = g_Gfx->LoadWholeSheet(name, &size);
  // A size of 0 means there is no sheet to copy from, and the background stays as it is.
  if (size == 0) return;
  std::vector<DrawRect> rects;
  for (int i = 0; i < n; ++i) {
    rects.push_back({pieces[i].dx, pieces[i].dy, pieces[i].w, pieces[i].h, pieces[i].sx,
                     pieces[i].sy});
  }
  // The pieces are drawn into the existing background picture, so the background has to be made
  // before its decorations.
  m_background.BlitBmpRects(g_Gfx->m_workBmp, size, rects.data(), n, masked != 0);
}

void Panel::SetOverlay(int slot, const char* name, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t srcX, int32_t srcY) {
  if (g_Gfx == nullptr || slot < 0 || slot >= kPanelOverlays) return;
  const int cut = g_Gfx->CutImagePart(name, srcX, srcY, w, h);
  const uint8_t* bmp = g_Gfx->m_cutBmp;
  const size_t size = sizeof(g_Gfx->m_cutBmp);
  int32_t cw = 0, ch = 0, tw = 0, th = 0;
  CutSize(*g_Gfx, &cw, &ch);
  std::unique_ptr<OrderedSprite>& pic = m_overlays[slot];
  // When the new cut needs a texture of the same size as the present one, the overlay keeps its
  // sprite and only the image and position change. Otherwise, or when the slot is empty, a new
  // sprite replaces it.
  if (pic != nullptr && pic->m_texture != nullptr && plat::GpuTextureSize(cw, ch, &tw, &th) &&
      pic->m_texture->Width() == tw && pic->m_texture->Height() == th) {
    pic->UpdateImage(g_Device, bmp, size, cut != 0);
    pic->SetPos(x, y);
    return;
  }
  pic = std::make_unique<OrderedSprite>();
  pic->CreateMasked(g_Device, name, bmp, size, x, y, 0, 0, cut != 0 ? 1 : 0);
  pic->SetColor(plat::kGpuWhite);
}

// Works on the background and overlays alone, by colour; controls and the text layer are not
// touched, and no picture is released.
void Panel::Show(int on) {
  const uint32_t colour = on != 0 ? plat::kGpuWhite : 0;
  m_background.SetColor(colour);
  for (auto& pic : m_overlays) {
    if (pic != nullptr) pic->SetColor(colour);
  }
}

// The slot holds a bare void*, so its type must match the class the control was made as, or the
// wrong destructor would run. The pointer is nulled at the end, which makes a second call
// harmless.
void Panel::DeleteControl(ControlSlot& slot) {
  if (slot.control == nullptr) return;
  switch (slot.type) {
    case kPushButton:
    case kToggle:
      delete static_cast<PanelButton*>(slot.control);
      break;
    case kTextButton:
      delete static_cast<TextButton*>(slot.control);
      break;
    case kTextRow:
    case kNumberRow:
    case kPictureRow:
      delete static_cast<StaticPict*>(slot.control);
      break;
    default:
      // The type is used as an index, so it is checked against the table's size first.
      if (slot.type < kControlTypeCount && g_ControlEntries[slot.type].destroy != nullptr) {
        g_ControlEntries[slot.type].destroy(slot.control);
      }
      break;
  }
  slot.control = nullptr;
}

void Panel::FreeTable() {
  // The slots hold the only way to the controls here, so these are deleted before the table goes.
  for (int i = 0; m_table != nullptr && i < m_count; ++i) DeleteControl(m_table[i]);
  m_table.reset();
  m_count = 0;
}

// Leaves an empty panel that can be filled again. A repeated call finds no table and nothing to
// delete, so the destructor can follow an earlier release.
void Panel::ReleaseControls() {
  ClearLastImageName();
  FreeTable();
  for (auto& pic : m_overlays) pic.reset();
  m_background.Clear();
  m_textLayer.reset();
}

// The frame code reaches panels through these two pointers, so they must be set before it first
// draws one or asks for its rectangle.
void InstallPanelLinks() {
  g_FrameLinks.panel_draw = [](Panel* panel, int focus, int highlight) {
    panel->Draw(focus, highlight);
  };
  g_FrameLinks.panel_rect = [](const Panel* panel) {
    return PanelRect{panel->m_x, panel->m_y, panel->m_w, panel->m_h};
  };
}
