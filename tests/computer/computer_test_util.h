// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// Small helpers shared by the computer opponent's tests: boards set up by hand, and a window that
// notes, at every token it paints, which of some watched sticks are already black.
#pragma once

#include <initializer_list>
#include <vector>

#include "board/stick_board.h"
#include "board_fixtures.h"
#include "computer/stick_choice.h"
#include "game/game.h"
#include "recording_window.h"
#include "reference_computer.h"

namespace quelt::testing {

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
    game.NewGame();
    game.SetUpPosition(board, {0, 0}, kYellow);
    window.calls.clear();
    random.script = script;
  }
};

// The literal reference's turn on the same board, scores and random numbers, for holding the
// game's turn against it.
template <class Window = RecordingWindow>
struct LiteralTurn {
  Window window;
  ScriptedRandom random;
  reference::Position position;
  reference::TurnRecord record;

  LiteralTurn(const StickBoard& board, std::initializer_list<float> script,
              std::array<std::int16_t, 2> scores = {0, 0}) {
    position.sticks = board;
    position.score = scores;
    random.script = script;
  }
  void Run() { reference::ComputerTurn(position, window, random, &record); }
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
