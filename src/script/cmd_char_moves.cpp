// Picture commands that move characters, bring them in or take them out (one to three at a
// time; the "b" forms fade the named characters). Afterwards the slot names of the scene record
// follow the characters on screen.
#include "graphics/gfx_engine.h"
#include "script/picture_path.h"
#include "script/picture_steps.h"
#include "script/script_state.h"
#include "script/transition_record.h"

namespace {

// The family decides the operands after each name: two positions for a move (from, to), one for
// bringing in, none for removing.
enum class Family { kMove, kBringIn, kRemove };

// One body serves 18 commands; family, count and fade are fixed at compile time. A move of two
// reads name, from, to, name, from, to, then the time and the arrange word.
template <Family F, int N, bool Fade>
CmdResult CharacterCommand() {
  static_assert(N >= 1 && N <= 3);
  char names[N][kPictureNameBuf];
  int32_t from[3] = {-1, -1, -1};
  int32_t to[3] = {-1, -1, -1};
  for (int i = 0; i < N; ++i) {
    ReadPictureName(names[i]);
    if (F == Family::kMove) {
      from[i] = PositionCode(ScriptReadU16());
      to[i] = PositionCode(ScriptReadU16());
    } else if (F == Family::kBringIn) {
      from[i] = PositionCode(ScriptReadU16());
    }
  }
  const int32_t time = ScriptReadU16();
  const uint16_t arrange = ScriptReadU16();

  char paths[3][kCgPathSize];
  // Places beyond N stay null, which tells the engine that there is no such character.
  const char* given[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < N; ++i) {
    CgPathOrEmpty(paths[i], names[i]);
    given[i] = paths[i];
  }
  TransitionRecord r;
  r.time = time;
  r.amount = static_cast<uint8_t>(arrange);
  // The record's rectangle fields carry positions here, in from and to pairs: x and y for the
  // first character, w and h for the second, word4 and word5 for the third. Places not used hold
  // -1.
  if (F == Family::kMove) {
    r.x = from[0];
    r.y = to[0];
    r.w = from[1];
    r.h = to[1];
    r.word4 = from[2];
    r.word5 = to[2];
  } else if (F == Family::kBringIn) {
    // An unused place is -1 in the fading form but 0 in the plain one, so bringing in one
    // character without a fade leaves w and word4 at 0.
    const int32_t absent = Fade ? -1 : 0;
    r.x = N > 0 ? from[0] : absent;
    r.w = N > 1 ? from[1] : absent;
    r.word4 = N > 2 ? from[2] : absent;
  }
  if (Fade) {
    // One flag for each fading character: with two, waitKind and filter are 1 and flag3 is 0.
    r.waitKind = 1;
    r.filter = N > 1 ? 1 : 0;
    r.flag3 = N > 2 ? 1 : 0;
  }
  // Set for every form except removing three, and before the engine test, so it holds without an
  // engine too.
  if (!(F == Family::kRemove && N == 3)) g_SceneUnchanged = 1;
  if (g_Gfx == nullptr) return CmdResult::Continue;
  switch (F) {
    case Family::kMove:
      g_Gfx->MoveCharacters(given[0], given[1], given[2], r);
      break;
    case Family::kBringIn:
      g_Gfx->ChangeCharacters(given[0], given[1], given[2], r);
      break;
    case Family::kRemove:
      g_Gfx->RemoveCharacters(given[0], given[1], given[2], r);
      break;
  }
  // Must follow the engine call, since it records the characters which that call leaves on screen.
  g_Gfx->RecordSceneCharacters();
  return CmdResult::Continue;
}

}  // namespace

// Each family takes six numbers from 206 on, three plain and then three fading. Bringing in two
// with a fade is 206 + 6 + 3 + 1 = 216.
void RegisterCharacterMoveCommands(CommandHandler* table) {
  table[206 - 1] = CharacterCommand<Family::kMove, 1, false>;
  table[207 - 1] = CharacterCommand<Family::kMove, 2, false>;
  table[208 - 1] = CharacterCommand<Family::kMove, 3, false>;
  table[209 - 1] = CharacterCommand<Family::kMove, 1, true>;
  table[210 - 1] = CharacterCommand<Family::kMove, 2, true>;
  table[211 - 1] = CharacterCommand<Family::kMove, 3, true>;
  table[212 - 1] = CharacterCommand<Family::kBringIn, 1, false>;
  table[213 - 1] = CharacterCommand<Family::kBringIn, 2, false>;
  table[214 - 1] = CharacterCommand<Family::kBringIn, 3, false>;
  table[215 - 1] = CharacterCommand<Family::kBringIn, 1, true>;
  table[216 - 1] = CharacterCommand<Family::kBringIn, 2, true>;
  table[217 - 1] = CharacterCommand<Family::kBringIn, 3, true>;
  table[218 - 1] = CharacterCommand<Family::kRemove, 1, false>;
  table[219 - 1] = CharacterCommand<Family::kRemove, 2, false>;
  table[220 - 1] = CharacterCommand<Family::kRemove, 3, false>;
  table[221 - 1] = CharacterCommand<Family::kRemove, 1, true>;
  table[222 - 1] = CharacterCommand<Family::kRemove, 2, true>;
  table[223 - 1] = CharacterCommand<Family::kRemove, 3, true>;
}
