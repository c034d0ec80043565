// The demo game's data set: the system strings, the options file below <folder>/appdata, the
// scenario of its story (story.txt, demo_scenario.cpp), the title menu's, scenes', effects',
// window's, screens' and battle's pictures, a voice archive with a clip for every spoken page and
// its list, the music and a chime. make_demo writes it for ./run; the tests start the game on it.
#pragma once
#include <cstdint>
#include <string>

namespace demo {

// Writes the whole data set into folder (made when missing). False, with a line on stderr, when
// something cannot be written.
bool WriteDemo(const std::string& folder);

// The folder the demo keeps its options file in (XDG_DATA_HOME while it runs).
std::string AppDataFolder(const std::string& folder);

// The title menu's answer and its items.
constexpr uint16_t kTitleVar = 30;
constexpr int kTitleStart = 1, kTitleLoad = 2, kTitleExtras = 3, kTitleSettings = 4, kTitleQuit = 5;
// The way up the hill (the choice's answer: 1 the forest with its battle, 2 the slope), and the
// flags each way sets for good.
constexpr uint16_t kRouteVar = 40;
constexpr int kRouteForest = 1, kRouteSlope = 2;
constexpr int kForestFlag = 10, kSlopeFlag = 11;
// The battle's variables from kBattleVar on: battle, rounds, the step's action, move, result
// (0 on, 1 won, 2 lost) and frame.
constexpr uint16_t kBattleVar = 20;
constexpr uint16_t kBattleResultVar = kBattleVar + 4;
constexpr uint16_t kScratchVar = 7;  // the effects' results
constexpr uint16_t kExtrasVar = 50;  // the extras' page, answer and viewer step
// The scene list's answer for the scene at place p (from 0) of the list: kFirstSceneAnswer + p;
// the scene of flag n is at place n - 1.
constexpr uint16_t kFirstSceneAnswer = 101;
constexpr uint16_t kReplayVar = 53;    // the scene being replayed (its list answer), 0 in play
constexpr uint16_t kComeBackVar = 54;  // where the scenario started again from (3: a replay)

// Music: the title's, the story's, the battle's, the night's and the staff roll's tracks (faded in
// over kMusicFadeTenths tenths of a second), and the chime as the message window first opens.
constexpr int kTitleMusic = 20;
constexpr int kStoryMusic = 3;
constexpr int kBattleMusic = 7;
constexpr int kNightMusic = 12;
constexpr int kEndingMusic = 18;
constexpr int kMusicFadeTenths = 30;
constexpr int kChimeNo = 1;

}  // namespace demo
