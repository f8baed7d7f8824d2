// Small helpers shared by the computer opponent's tests: boards set up by hand, and a window that
// notes, at every token it paints, which of some watched sticks are already black.
#pragma once

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <vector>

#include "board/game.h"
#include "board/stick_board.h"
#include "computer/computer_turn.h"
#include "recording_window.h"
#include "reference_computer.h"

namespace quelt::testing {

inline std::vector<StickIndex> FreeSticks(const StickBoard& sticks) {
  std::vector<StickIndex> free;
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free) free.push_back(static_cast<StickIndex>(i));
  }
  return free;
}

// A fresh board with the given free sticks drawn black.
inline StickBoard FreshWithBlack(std::initializer_list<int> black) {
  StickBoard sticks = reference::FreshBoard();
  for (int i : black) {
    if (sticks.GetStickState(i) != StickState::Free) throw std::logic_error("not a free stick");
    sticks.slot(i).colour = kBlack;
  }
  return sticks;
}

// A board on which every stick is black except the given free ones.
inline StickBoard OnlyFree(std::initializer_list<int> free) {
  StickBoard sticks = reference::FreshBoard();
  const std::set<int> keep(free);
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.GetStickState(i) == StickState::Free && keep.count(i) == 0) {
      sticks.slot(i).colour = kBlack;
    }
  }
  return sticks;
}

inline bool SameSticks(const StickBoard& a, const StickBoard& b) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (!(a.slot(i) == b.slot(i))) return false;
  }
  return true;
}

// The red stick, or -1 when there is none; more than one is a fault.
inline int RedStick(const StickBoard& sticks) {
  int red = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (sticks.slot(i).colour != kRed) continue;
    if (red >= 0) throw std::logic_error("two red sticks");
    red = i;
  }
  return red;
}

// Free sticks of the board that would close a cell if drawn.
inline std::vector<StickIndex> ClosingSticks(const StickBoard& sticks) {
  const StickCodes codes = reference::ReadStickCodes(sticks);
  std::vector<StickIndex> closing;
  for (StickIndex s : FreeSticks(sticks)) {
    if (reference::ClosingCount(codes, s) > 0) closing.push_back(s);
  }
  return closing;
}

// A game on a board set by hand with the computer (Yellow) to move, its random numbers
// scripted and the window's log empty.
template <class Window = RecordingWindow>
struct YellowToMove {
  Window window;
  ScriptedRandom random;
  Game game{window, random};

  YellowToMove(const StickBoard& board, std::initializer_list<float> script) {
    game.Form_Load();
    game.sticks() = board;
    game.SetPlayer(kYellow);
    window.calls.clear();
    random.script = script;
  }
};

// Records, at every painted token, the watched sticks that are black at that moment.
class ObservingWindow : public RecordingWindow {
 public:
  const StickBoard* sticks = nullptr;
  std::vector<int> watched;
  std::vector<std::vector<int>> blackAtEachToken;

  void PaintToken(std::int16_t player, Pixel topLeft) override {
    std::vector<int> black;
    for (int s : watched) {
      if (sticks->slot(s).colour == kBlack) black.push_back(s);
    }
    blackAtEachToken.push_back(black);
    RecordingWindow::PaintToken(player, topLeft);
  }
};

}  // namespace quelt::testing
