// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Quelt developers
//
// The stick board: a fixed table of 220 stick slots whose visibility and colour are the whole
// state of the board, and the geometry of the octagon's cells, sticks and tokens.
//
// Horizontal stick on grid line i between vertical lines j and j + 1: index 10 * i + j (0-109).
// Vertical stick on grid line i between horizontal lines j and j + 1: index 110 + 10 * i + j.
#pragma once

#include <array>
#include <cstdint>

namespace quelt {

using StickIndex = std::int16_t;

// A colour with red in the low byte, green in the middle byte and blue in the high byte.
using ColourWord = std::uint32_t;

inline constexpr int kSlotCount = 220;
inline constexpr int kHorizontalCount = 110;
inline constexpr int kCellCount = 76;
inline constexpr int kGridSpacing = 34;

inline constexpr ColourWord kBlack = 0x00000000;
inline constexpr ColourWord kRed = 0x000000FF;
inline constexpr ColourWord kFreeHorizontal = 0x0080FF80;
inline constexpr ColourWord kFreeVertical = 0x0080FF90;
// The colour every slot has in the window design (the desktop's button face), except slot 213.
inline constexpr ColourWord kButtonFace = 0x00C8D0D4;
inline constexpr StickIndex kLightGreenDesignSlot = 213;

enum class StickState { Hidden, Free, Drawn, LastMove };
enum class Border { None, FixedSingle };
enum class Container { Design, Board };

// One stick slot. In the window each slot is a box on the board; these are its properties.
struct Slot {
  bool visible = true;
  ColourWord colour = kButtonFace;
  std::int16_t left = 0;  // board pixels, border included
  std::int16_t top = 0;
  std::int16_t width = 30;
  std::int16_t height = 30;
  Border border = Border::None;
  bool hasPicture = true;  // the grey 30 x 30 square of the design; no board stick shows it
  Container container = Container::Design;
  bool persistentDrawing = false;

  friend bool operator==(const Slot&, const Slot&) = default;
};

struct Cell {
  std::int16_t row;
  std::int16_t column;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellSideIndexes {
  StickIndex top;
  StickIndex bottom;
  StickIndex left;
  StickIndex right;
  friend bool operator==(const CellSideIndexes&, const CellSideIndexes&) = default;
};

// A cell beside a stick, with its three other sides, the side opposite the stick first.
struct NeighbourCell {
  Cell cell;
  std::array<StickIndex, 3> otherSides;
  friend bool operator==(const NeighbourCell&, const NeighbourCell&) = default;
};

struct Pixel {
  std::int16_t x;
  std::int16_t y;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

class StickBoard {
 public:
  // Every slot in its design state: visible, button-face grey (slot 213 light green), no border,
  // showing the 30 x 30 design picture, outside the board.
  StickBoard();

  // Checked access: an index outside 0 to 219 throws std::out_of_range.
  Slot& slot(int index);
  const Slot& slot(int index) const;
  // All 220 slots in index order, for reading the whole board at once.
  const std::array<Slot, kSlotCount>& allSlots() const { return slots_; }

  StickState GetStickState(int index) const;

  // Moves every slot onto the board, switches on its drawing surface and hides it.
  void PrepareSlots();
  // Places and colours the 172 sticks of the octagon (40 black border sticks, 132 green).
  void LayOutOctagon();

 private:
  std::array<Slot, kSlotCount> slots_;
};

constexpr bool IsHorizontal(int index) { return index < kHorizontalCount; }

// True for the 48 slots that are never on the board.
bool IsSpareSlot(int index);

CellSideIndexes CellSides(int row, int column);

// The two cells beside a free stick: above then below for a horizontal stick, left then right
// for a vertical one. For a border stick one of them lies off the board and names slots that
// are hidden or outside 0 to 219; callers apply this to free sticks only.
std::array<NeighbourCell, 2> CellsBeside(StickIndex k);

// Top-left corner at which a claimed cell's 20 x 20 token is painted.
Pixel TokenPosition(Cell cell);

}  // namespace quelt
