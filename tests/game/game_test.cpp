// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers

#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "board_fixtures.h"
#include "game_invariants.h"
#include "game_state.h"
#include "positions.h"
#include "test_doubles.h"

namespace quelt {
namespace {

using testing::CountingObserver;
using testing::FreshBoard;
using testing::kJustBelowOne;
using testing::LastMoveStick;
using testing::ScriptedRandom;
using testing::StateOf;

// Tests the game core by driving it through its public operations with a scripted random source
// and an observer that counts what it is told. A typical test starts play, presses sticks by
// index, then compares the board, claims, scores and player to move with hand-worked values. Where
// nothing may change, it takes a snapshot with StateOf beforehand and compares again afterwards,
// along with the observer's counts. Options have to be chosen before StartPlay, because play no
// longer offers them, and they survive NewGame, so a loop over cases sets those it depends on
// anew.
struct Claim {
  Cell cell;
  Player player;
  // Compares both members, so that two lists of claims can be compared whole with EXPECT_EQ, order
  // included.
  friend bool operator==(const Claim&, const Claim&) = default;
};

// Public, for the cases' lambdas.
class GameTest : public ::testing::Test {
 public:
  // Starts play against a person with Blue first.
  void StartHumanGame() {
    // Both options are set explicitly because NewGame keeps whatever an earlier case chose.
    game.ChooseOption(Opponent::Human);
    game.ChooseOption(FirstPlayer::Blue);
    game.StartPlay();
  }
  // Starts play against the computer with Blue first.
  void StartComputerGame() {
    // With Blue first, StartPlay takes no random number, so a test may fill the script afterwards.
    // The computer's first draw comes when a press by Blue passes the turn.
    game.ChooseOption(Opponent::Computer);
    game.ChooseOption(FirstPlayer::Blue);
    game.StartPlay();
  }
  // Passes the index on unchecked, so that tests can also send hidden slots and indices outside
  // the table.
  void Press(int index) { game.DrawStick(index); }
  // Walks the grid row by row, so the list comes out ordered by row, then column. Expected lists
  // must be written in that order too, whatever order the cells were claimed in.
  std::vector<Claim> Claims() const {
    std::vector<Claim> claims;
    for (int row = 0; row < kGridSize; ++row) {
      for (int column = 0; column < kGridSize; ++column) {
        if (const std::optional<Player> owner = game.ClaimedBy({row, column})) {
          claims.push_back({{row, column}, *owner});
        }
      }
    }
    return claims;
  }
  // The state a new game leaves, with the options as they are.
  void ExpectFreshSetUp() const {
    EXPECT_EQ(game.phase(), Phase::SetUp);
    EXPECT_TRUE(game.sticks() == FreshBoard());
    EXPECT_EQ(game.Score(Player::Blue), 0);
    EXPECT_EQ(game.Score(Player::Yellow), 0);
    // Blue stands as the player to move until StartPlay applies the first-player option, so this
    // holds even with Yellow chosen to go first.
    EXPECT_EQ(game.PlayerToMove(), Player::Blue);
    EXPECT_TRUE(Claims().empty());
    EXPECT_FALSE(game.BoardFull());
  }

  // The observer and the random source are declared before the game, which is given a pointer to
  // one and a reference to the other. Members are destroyed in reverse order, so both outlive it.
  // GoogleTest builds a new fixture for each test, but the cases looped over inside one test share
  // these counters, which is why many checks compare with a count taken earlier.
  CountingObserver observer;
  ScriptedRandom random;
  Game game{random, &observer};
};

TEST_F(GameTest, ANewGameObjectIsInSetUpOnAFreshBoardAndTellsNoOne) {
  ExpectFreshSetUp();
  EXPECT_EQ(game.opponent(), Opponent::Computer);
  EXPECT_EQ(game.firstPlayer(), FirstPlayer::Random);
  EXPECT_EQ(observer.changes, 0);
  // Seeding belongs to NewGame, counted in the next test, and not to the constructor.
  EXPECT_EQ(random.seeds, 0);
}

// "New game" from every phase: a fresh board in Set-up, the options kept, the random source
// seeded and not drawn.
TEST_F(GameTest, NewGameFromAnyPhaseLeavesAFreshBoardAndKeepsTheOptions) {
  struct Case {
    const char* name;
    // Takes the game from a just-started set-up to the phase under test and picks the options that
    // NewGame must then keep.
    std::function<void(GameTest&)> reach;
  };
  const Case cases[] = {
      {"set-up",
       [](GameTest& t) {
         t.game.ChooseOption(Opponent::Human);
         t.game.ChooseOption(FirstPlayer::Yellow);
       }},
      {"help shown",
       [](GameTest& t) {
         t.game.ShowHelp();
         t.game.ChooseOption(Opponent::Human);
         t.game.ChooseOption(FirstPlayer::Yellow);
       }},
      {"mid-game, two cells claimed",
       [](GameTest& t) {
         t.StartHumanGame();
         // Blue draws 13, Yellow 14 and Blue 160, which leaves 150 as the open side of both (0,3)
         // and (0,4). Yellow's 150 closes the two, so Yellow keeps the turn and 45 is Yellow's as
         // well.
         for (int index : {13, 14, 160, 150, 45}) t.Press(index);
         ASSERT_EQ(t.game.Score(Player::Yellow), 2);
         ASSERT_EQ(LastMoveStick(t.game.sticks()), 45);
       }},
      {"full board",
       [](GameTest& t) {
         t.StartHumanGame();
         // The list is made once, before the first press. Between two people nothing else draws a
         // stick, so each entry is still free when its turn comes.
         for (StickIndex k : testing::FreeSticks(t.game.sticks())) t.Press(k);
         ASSERT_TRUE(t.game.BoardFull());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.NewGame();
    c.reach(*this);
    // Read after reach, which is what chooses them.
    const Opponent opponent = game.opponent();
    const FirstPlayer first = game.firstPlayer();
    ASSERT_NE(opponent, Opponent::Computer);  // not as the game starts, so keeping it shows
    const int seeds = random.seeds;
    const int changes = observer.changes;
    game.NewGame();
    ExpectFreshSetUp();
    EXPECT_EQ(game.opponent(), opponent);
    EXPECT_EQ(game.firstPlayer(), first);
    EXPECT_EQ(random.seeds, seeds + 1);
    // An absolute count will do here: games between people with a fixed first player take no
    // random numbers.
    EXPECT_EQ(random.draws, 0);
    EXPECT_EQ(observer.changes, changes + 1);
  }
}

TEST_F(GameTest, ContinueChoosesTheFirstPlayer) {
  struct Case {
    FirstPlayer first;
    std::vector<float> script;
    Player player;
  };
  // At Random, numbers below 0.5 give Blue and the rest give Yellow. The nextafter case is the
  // largest float below 0.5, so together with 0.5 itself it pins the boundary to a single float
  // step.
  const Case cases[] = {
      {FirstPlayer::Blue, {}, Player::Blue},
      {FirstPlayer::Yellow, {}, Player::Yellow},
      {FirstPlayer::Random, {0.0f}, Player::Blue},
      {FirstPlayer::Random, {std::nextafter(0.5f, 0.0f)}, Player::Blue},
      {FirstPlayer::Random, {0.5f}, Player::Yellow},
      {FirstPlayer::Random, {kJustBelowOne}, Player::Yellow},
  };
  for (const Case& c : cases) {
    // Only a label for the trace: -1 lies outside [0, 1) and so marks a case without a number.
    const float r = c.script.empty() ? -1.0f : c.script.front();
    SCOPED_TRACE("first player " + std::to_string(static_cast<int>(c.first)) + ", r " +
                 std::to_string(r));
    game.NewGame();
    // A human opponent keeps the draw count to the choice of first player; the computer moving
    // first would take a number of its own.
    game.ChooseOption(Opponent::Human);
    game.ChooseOption(c.first);
    random.script.assign(c.script.begin(), c.script.end());
    // Reset so that the count can be held against the script's length: 0 for a fixed first player,
    // 1 for Random.
    random.draws = 0;
    game.StartPlay();
    EXPECT_EQ(game.phase(), Phase::Play);
    EXPECT_EQ(game.PlayerToMove(), c.player);
    EXPECT_EQ(random.draws, static_cast<int>(c.script.size()));
    EXPECT_TRUE(game.sticks() == FreshBoard());  // a person does not move at Continue
  }
}

TEST_F(GameTest, ContinueWithYellowFirstAgainstTheComputerLetsTheComputerMoveAtOnce) {
  game.ChooseOption(FirstPlayer::Yellow);
  random.script = {0.0f};
  game.StartPlay();
  EXPECT_EQ(game.phase(), Phase::Play);
  EXPECT_EQ(game.PlayerToMove(), Player::Blue);
  EXPECT_EQ(random.draws, 1);
  // Stick 13 has a lower index, but drawing it would give (0,3) a third side after its border
  // sticks 3 and 140, and so give the cell away. Stick 14 brings (0,4) to two sides only.
  EXPECT_EQ(LastMoveStick(game.sticks()), 14);
  // The computer's stick still carries the last-move mark; Confirmed turns it into a drawn one so
  // that the boards can match.
  EXPECT_TRUE(testing::Confirmed(game.sticks()) == testing::FreshWithDrawn({14}));
  EXPECT_TRUE(Claims().empty());
}

TEST_F(GameTest, RefusedPressesAreHeardAndChangeNothing) {
  struct Case {
    const char* name;
    Opponent opponent;
    std::vector<int> refused;  // border sticks, and the last move
  };
  const Case cases[] = {
      // Blue draws 45; against a person it is the last move.
      {"against a person", Opponent::Human, {3, 140, 213, 45}},
      // Blue draws 45, drawn at once; the computer replies with 14, the last move.
      {"against the computer", Opponent::Computer, {3, 140, 213, 45, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.NewGame();
    game.ChooseOption(c.opponent);
    game.ChooseOption(FirstPlayer::Blue);
    game.StartPlay();
    // Meant for the computer's reply. Against a person the number stays unread, and assigning the
    // script afresh keeps it from piling up between cases.
    random.script = {0.0f};
    Press(45);
    // Taken once, after the accepted press. Every refused press is compared with this same state,
    // so a change that built up over several presses would show too.
    const testing::GameState before = StateOf(game);
    const int changes = observer.changes;
    const int refusals = observer.refusals;
    for (int index : c.refused) {
      Press(index);
      EXPECT_TRUE(StateOf(game) == before) << index;
    }
    EXPECT_EQ(observer.refusals, refusals + static_cast<int>(c.refused.size()));
    EXPECT_EQ(observer.changes, changes);
  }
}

TEST_F(GameTest, AgainstAPersonTheLastMoveIsMarkedUntilTheNextAcceptedPress) {
  StartHumanGame();
  Press(45);
  EXPECT_EQ(LastMoveStick(game.sticks()), 45);
  Press(3);  // refused: nothing is confirmed
  EXPECT_EQ(LastMoveStick(game.sticks()), 45);
  Press(164);  // Yellow's move confirms Blue's
  EXPECT_EQ(game.sticks().GetStickState(45), StickState::Drawn);
  EXPECT_EQ(LastMoveStick(game.sticks()), 164);
  EXPECT_TRUE(testing::Confirmed(game.sticks()) == testing::FreshWithDrawn({45, 164}));
}

TEST_F(GameTest, AgainstTheComputerOnlyTheComputersStickIsMarked) {
  StartComputerGame();
  random.script = {0.0f};
  Press(45);  // closes nothing: the computer replies with 14, the first of the zero counts
  EXPECT_EQ(game.sticks().GetStickState(45), StickState::Drawn);
  EXPECT_EQ(LastMoveStick(game.sticks()), 14);
  EXPECT_EQ(game.PlayerToMove(), Player::Blue);
  EXPECT_EQ(random.draws, 1);

  // The first reply used up the earlier number, so the second needs one of its own.
  random.script = {0.0f};
  Press(164);  // Blue's next press confirms the computer's stick
  EXPECT_EQ(game.sticks().GetStickState(14), StickState::Drawn);
  EXPECT_EQ(game.sticks().GetStickState(164), StickState::Drawn);
  EXPECT_EQ(random.draws, 2);
  // The second reply is not pinned to an index: it is enough that some stick is marked and that it
  // is not the one Blue just drew.
  EXPECT_NE(LastMoveStick(game.sticks()), -1);
  EXPECT_NE(LastMoveStick(game.sticks()), 164);
}

// Cell (0,3) has the sides 3 and 140 (border), 13 and 150; (0,4) has 4 (border), 14, 150, 160.
TEST_F(GameTest, AMoveClaimsTheCellsItClosesAndKeepsTheTurnOnlyThen) {
  struct Case {
    const char* name;
    // Who draws which stick follows from the turn rule, not from the position in the list: a
    // player who closes a cell also draws the next one.
    std::vector<int> presses;  // against a person, Blue first
    std::vector<Claim> claims;
    int blue, yellow;
    Player toMove;
  };
  // In the last case Blue draws 13 and Yellow's 150 closes (0,3), so Yellow goes on with 14, which
  // closes nothing. The turn passes, and Blue's 160 closes (0,4), for 1 to 1 with Blue to move.
  const Case cases[] = {
      {"a move closing nothing passes the turn", {45}, {}, 0, 0, Player::Yellow},
      {"Yellow closes one cell", {13, 150}, {{{0, 3}, Player::Yellow}}, 0, 1, Player::Yellow},
      {"Blue closes one cell", {13, 14, 150}, {{{0, 3}, Player::Blue}}, 1, 0, Player::Blue},
      {"one stick closes two cells",
       {13, 14, 160, 150},
       {{{0, 3}, Player::Yellow}, {{0, 4}, Player::Yellow}},
       0,
       2,
       Player::Yellow},
      {"the turn goes on after a claim",
       {13, 150, 14, 160},
       {{{0, 3}, Player::Yellow}, {{0, 4}, Player::Blue}},
       1,
       1,
       Player::Blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.NewGame();
    StartHumanGame();
    for (int index : c.presses) Press(index);
    EXPECT_EQ(Claims(), c.claims);
    EXPECT_EQ(game.Score(Player::Blue), c.blue);
    EXPECT_EQ(game.Score(Player::Yellow), c.yellow);
    EXPECT_EQ(game.PlayerToMove(), c.toMove);
    // Between people the mark follows the latest press, even when that press claimed a cell and
    // the same player moves again.
    EXPECT_EQ(LastMoveStick(game.sticks()), c.presses.back());
  }
}

TEST_F(GameTest, AClosingMoveByBlueAgainstTheComputerKeepsTheTurnAndTheComputerWaits) {
  // A stock of numbers for the computer's turns while the position is being reached; the source
  // throws once its script runs out.
  random.script.assign(100, 0.5f);
  StartComputerGame();
  const StickIndex closing = testing::PlayUntilBlueCanClose(game);
  // A negative index is no stick to press, so the test stops before using it.
  ASSERT_GE(closing, 0);
  const Position before = testing::PositionOf(game);
  const int draws = random.draws;
  // Blue's press confirms the computer's last move, then closes the cells beside it whose other
  // three sides are drawn.
  StickBoard expected = testing::Confirmed(before.sticks);
  // Starts from the cells already claimed, since Claims() returns those of the whole game and not
  // just of the coming press.
  std::vector<Claim> claims = Claims();
  int closed = 0;
  for (const NeighbourCell& beside : CellsBeside(closing)) {
    if (OtherSidesDrawn(expected, beside)) {
      claims.push_back({beside.cell, Player::Blue});
      ++closed;
    }
  }
  expected.SetStickState(closing, StickState::Drawn);
  // Without a closed cell the press would pass the turn and the checks below would not be about a
  // closing move.
  ASSERT_GT(closed, 0);
  std::ranges::sort(claims, [](const Claim& a, const Claim& b) {  // row by row, as Claims()
    return a.cell.row != b.cell.row ? a.cell.row < b.cell.row : a.cell.column < b.cell.column;
  });

  Press(closing);
  EXPECT_EQ(Claims(), claims);
  EXPECT_EQ(game.Score(Player::Blue), before.score.at(0) + closed);
  EXPECT_EQ(game.Score(Player::Yellow), before.score.at(1));
  EXPECT_EQ(game.PlayerToMove(), Player::Blue);
  // The computer takes a number when it draws its stick, so an unchanged count shows that it is
  // still waiting.
  EXPECT_EQ(random.draws, draws);
  // No last-move mark is left anywhere: the computer's old one is confirmed and Blue's own stick
  // is drawn at once.
  EXPECT_TRUE(game.sticks() == expected);
}

TEST_F(GameTest, AWholeGameBetweenTwoPeople) {
  StartHumanGame();
  testing::GameInvariants invariants;
  invariants.NewGame(game);
  std::vector<StickIndex> order = testing::FreeSticks(game.sticks());
  // The fixed seed makes a run repeatable, but std::shuffle may use the engine differently in
  // another standard library. The checks therefore hold for any order and name no particular
  // sequence.
  std::shuffle(order.begin(), order.end(), std::mt19937(2004));
  Player lastMover = Player::Blue;
  int lastGain = 0;
  for (StickIndex index : order) {
    ASSERT_FALSE(game.BoardFull());
    // Read before the press, which may hand the turn over; the gain must be counted for the player
    // who drew.
    const Player mover = game.PlayerToMove();
    const int before = game.Score(mover);
    Press(index);
    ASSERT_EQ(LastMoveStick(game.sticks()), index);
    ASSERT_NO_THROW(invariants.Check(game));
    lastMover = mover;
    lastGain = game.Score(mover) - before;
    ASSERT_EQ(game.PlayerToMove(), lastGain == 0 ? Opposite(mover) : mover);
  }
  EXPECT_EQ(lastGain, 2);  // the last free stick always closes both its cells
  EXPECT_TRUE(game.BoardFull());
  EXPECT_EQ(game.Score(Player::Blue) + game.Score(Player::Yellow), kCellCount);
  EXPECT_EQ(Claims().size(), static_cast<std::size_t>(kCellCount));
  // The final press scores, so the turn stays with its player even though nothing is left to draw.
  EXPECT_EQ(game.PlayerToMove(), lastMover);

  // Afterwards every press is refused.
  const testing::GameState full = StateOf(game);
  const int refusals = observer.refusals;
  for (int index = 0; index < kSlotCount; ++index) {
    // Spare slots are skipped because a press on a hidden slot throws instead of being refused.
    if (!IsSpareSlot(index)) Press(index);
  }
  // Of the 220 slots 48 are spare. The other 172, border sticks included, are refused once each.
  EXPECT_EQ(observer.refusals, refusals + 172);
  EXPECT_TRUE(StateOf(game) == full);
}

// An operation that fails half-way, here because the random numbers run out when the computer
// needs one, leaves the game exactly as it was and tells no one.
TEST_F(GameTest, AnOperationThatThrowsChangesNothing) {
  struct Case {
    const char* name;
    std::function<void(GameTest&)> before;
    std::function<void(GameTest&)> failing;
  };
  const Case cases[] = {
      {"Continue with a random first player",
       [](GameTest& t) { t.game.ChooseOption(FirstPlayer::Random); },
       [](GameTest& t) { t.game.StartPlay(); }},
      {"a press that hands the turn to the computer",
       [](GameTest& t) {
         // This single number goes to the reply to 13, so the failing press starts from a game
         // already under way, with the computer's stick marked.
         t.random.script = {0.0f};
         t.StartComputerGame();
         t.Press(13);  // the computer replies with the scripted number
       },
       [](GameTest& t) { t.Press(45); }},
  };
  for (const Case& c : cases) {
    game.NewGame();
    c.before(*this);
    // From here on the next draw throws std::logic_error, which is the failure the case needs.
    random.script.clear();
    const testing::GameState before = StateOf(game);
    const int changes = observer.changes;
    EXPECT_THROW(c.failing(*this), std::logic_error) << c.name;
    EXPECT_TRUE(StateOf(game) == before) << c.name;
    EXPECT_EQ(observer.changes, changes) << c.name;
  }
}

TEST_F(GameTest, APressOnAHiddenSlotOrOutsideTheTableIsAFault) {
  // Play has to be running: outside it a press does nothing at all, so nothing would be thrown.
  StartHumanGame();
  const testing::GameState before = StateOf(game);
  const int changes = observer.changes;
  // Slot 0 lies inside the table but is hidden. Since std::out_of_range derives from
  // std::logic_error, this check would accept either; the two below insist on the narrower type.
  EXPECT_THROW(Press(0), std::logic_error);
  // The slots run from 0 to 219, so 220 and -1 are the nearest indices outside them.
  EXPECT_THROW(Press(220), std::out_of_range);
  EXPECT_THROW(Press(-1), std::out_of_range);
  EXPECT_TRUE(StateOf(game) == before);
  EXPECT_EQ(observer.changes, changes);
  // A refusal is the answer to a drawn stick or the last move; a fault is reported by the throw
  // alone.
  EXPECT_EQ(observer.refusals, 0);
}

TEST_F(GameTest, ACellOffTheGridHasNoOwnerToAskFor) {
  // Rows and columns run from 0 to 9. Each cell breaks one of the four bounds and keeps its other
  // coordinate valid, so a missing check cannot hide behind another.
  for (Cell off : {Cell{-1, 0}, Cell{10, 0}, Cell{0, -1}, Cell{0, 10}}) {
    EXPECT_THROW(game.ClaimedBy(off), std::out_of_range) << off.row << ',' << off.column;
  }
}

TEST_F(GameTest, HelpAndTheOptionsInSetUp) {
  game.ChooseOption(Opponent::Human);
  EXPECT_EQ(game.phase(), Phase::SetUp);
  EXPECT_EQ(game.opponent(), Opponent::Human);
  game.ShowHelp();
  EXPECT_EQ(game.phase(), Phase::HelpShown);
  game.ChooseOption(FirstPlayer::Yellow);  // the menus stay open while help shows
  EXPECT_EQ(game.phase(), Phase::HelpShown);
  EXPECT_EQ(game.firstPlayer(), FirstPlayer::Yellow);
  game.CloseHelp();
  EXPECT_EQ(game.phase(), Phase::SetUp);
  EXPECT_TRUE(game.sticks() == FreshBoard());
  game.StartPlay();
  EXPECT_EQ(game.PlayerToMove(), Player::Yellow);  // a person, so Yellow's press comes first
  // Neither a fixed first player nor a person's turn needs a random number.
  EXPECT_EQ(random.draws, 0);
}

// Each operation, in each phase: offered, it runs and tells the observer once (the window then
// repaints once); not offered, it does nothing: no throw, no change, no one told, no beep.
TEST(GamePhases, EachOperationIsOfferedInItsPhasesOnly) {
  // The enumerators double as indices into kOpNames and asked, so the three must keep the same
  // order. The loop runs from NewGame to Press, and an operation added after Press would not be
  // reached.
  enum Op { NewGame, Opponents, FirstPlayers, ShowHelp, CloseHelp, Continue, Press };
  const std::array<const char*, 7> kOpNames = {"new game",   "opponent", "first player", "help",
                                               "close help", "Continue", "press"};
  struct Case {
    const char* name;
    std::function<void(Game&)> reach;
    std::vector<Op> offered;
  };
  const Case cases[] = {
      {"set-up", [](Game&) {}, {NewGame, Opponents, FirstPlayers, ShowHelp, Continue}},
      {"help shown",
       [](Game& g) { g.ShowHelp(); },
       {NewGame, Opponents, FirstPlayers, ShowHelp, CloseHelp}},
      {"play, Blue to move", [](Game& g) { g.StartPlay(); }, {NewGame, Press}},
      {"play against a person, Yellow to move",
       [](Game& g) {
         g.ChooseOption(FirstPlayer::Yellow);
         g.StartPlay();
       },
       {NewGame, Press}},
  };
  for (const Case& c : cases) {
    for (int op = NewGame; op <= Press; ++op) {
      SCOPED_TRACE(std::string(c.name) + ", " + kOpNames.at(static_cast<std::size_t>(op)));
      // Built anew for every pair of phase and operation, so that what one operation does cannot
      // carry over into the next check.
      CountingObserver observer;
      ScriptedRandom random;
      // None of the expected runs takes a number. With two in stock, a draw by an operation that
      // is not offered shows up in the draw count and not as a throw.
      random.script = {0.0f, 0.0f};
      Game game(random, &observer);
      game.NewGame();
      // Chosen before reach, which may still replace the first player. A human opponent makes play
      // stop at the player to move.
      game.ChooseOption(Opponent::Human);
      game.ChooseOption(FirstPlayer::Blue);
      c.reach(game);
      const bool offered = std::ranges::find(c.offered, op) != c.offered.end();
      // New game has no question to ask, being open at any time, and the two kinds of option share
      // one. The answers are collected before the operation runs, since running it may change the
      // phase.
      const std::array<bool, 7> asked = {true,
                                         game.CanChooseOptions(),
                                         game.CanChooseOptions(),
                                         game.CanShowHelp(),
                                         game.CanCloseHelp(),
                                         game.CanStartPlay(),
                                         game.TakesPresses()};
      EXPECT_EQ(asked.at(static_cast<std::size_t>(op)), offered);

      const testing::GameState before = testing::StateOf(game);
      const int changes = observer.changes;
      const int draws = random.draws;
      const auto run = [&] {
        switch (op) {
          case NewGame:
            game.NewGame();
            break;
          case Opponents:
            // This choice and the one below differ from the Human and Blue set above, so one let
            // through in the wrong phase would really change the option.
            game.ChooseOption(Opponent::Computer);
            break;
          case FirstPlayers:
            game.ChooseOption(FirstPlayer::Random);
            break;
          case ShowHelp:
            game.ShowHelp();
            break;
          case CloseHelp:
            game.CloseHelp();
            break;
          case Continue:
            game.StartPlay();
            break;
          case Press:
            // A free stick, so in play the press is accepted and the refusal count stays at zero.
            game.DrawStick(164);
            break;
        }
      };
      EXPECT_NO_THROW(run());
      if (offered) {
        EXPECT_EQ(observer.changes, changes + 1);
      } else {
        EXPECT_TRUE(testing::StateOf(game) == before);
        EXPECT_EQ(observer.changes, changes);
        EXPECT_EQ(random.draws, draws);
      }
      // This covers presses outside play as well: they are ignored silently and not heard as
      // refused.
      EXPECT_EQ(observer.refusals, 0);
    }
  }
}

}  // namespace
}  // namespace quelt
