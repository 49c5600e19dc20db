#pragma once

#include <cstdint>
#include <iterator>
#include <string>

// The tile-map information files the generator writes for the tile map's
// tests, and the map they describe. The same fixture is written twice, with
// LF and with CRLF line ends; the tests and the tile-map fuzz target read
// their expectations and seeds from this table, so a file and what it must
// read as cannot drift apart.
namespace AssetGen {

constexpr const char* TileMapFolder = "\\Resources\\TileMaps\\";
constexpr const char* TileMapFixtureLf = "fixture_lf.txt";
constexpr const char* TileMapFixtureCrlf = "fixture_crlf.txt";

constexpr int MaxFixtureFrames = 2;

struct FixtureTile {
  int frames;
  float durations[MaxFixtureFrames];
  std::int32_t images[MaxFixtureFrames];
  std::uint8_t ids[MaxFixtureFrames];
};

struct FixtureCell {
  int column;
  int row;
  int tile;
};

constexpr int FixtureColumns = 10;
constexpr int FixtureRows = 8;
constexpr int FixtureDimension = 32;

constexpr FixtureTile FixtureTiles[] = {
    {2, {0.5f, 0.25f}, {10, 11}, {3, 4}},
    // One frame of duration 0: it never animates all the same.
    {1, {0.0f}, {12}, {9}},
};

// In file order. Cell (7, 5) is named twice: the later line is the one that
// counts. The cells at (2, 1) and (1, 2) are those the tile map's scene
// tests move objects against.
constexpr FixtureCell FixtureCellLines[] = {
    {2, 1, 0}, {1, 2, 1}, {7, 5, 0}, {9, 7, 1}, {0, 0, 0}, {7, 5, 1},
};

// An information text of `columns` x `rows` cells of side `dimension` with
// the tiles and cell lines given, `lineEnd` after every line. Labels are as
// wide as the reader skips (3, 3, 5 and 12 characters in the header; 5, 11,
// 13 and 4 in a tile; 12 before the used cells), their last character a
// blank where a value follows on the same line.
template <typename Tiles, typename Cells>
std::string TileMapText(int columns, int rows, int dimension, const Tiles& tiles, const Cells& cells,
                        const char* lineEnd) {
  const auto number = [](float value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  std::string text;
  const auto line = [&text, lineEnd](const std::string& content) { text += content + lineEnd; };
  line("C: " + std::to_string(columns));
  line("R: " + std::to_string(rows));
  line("Dim: " + std::to_string(dimension));
  line("TilesNumber: " + std::to_string(std::size(tiles)));
  int index = 0;
  for (const FixtureTile& tile : tiles) {
    line("");
    line("Tile " + std::to_string(index++));
    line("Cnt: " + std::to_string(tile.frames));
    std::string durations = "Durations: ";
    std::string images = "FrameImages: ";
    std::string ids = "Id: ";
    for (int k = 0; k < tile.frames; ++k) {
      const char* separator = k == 0 ? "" : " ";
      durations += separator + number(tile.durations[k]);
      images += separator + std::to_string(tile.images[k]);
      ids += separator + std::to_string(tile.ids[k]);
    }
    line(durations);
    line(images);
    line(ids);
  }
  line("");
  line("UsedCells:  " + std::to_string(std::size(cells)));
  for (const FixtureCell& cell : cells) {
    line("(" + std::to_string(cell.column) + "," + std::to_string(cell.row) + "," + std::to_string(cell.tile) + ")");
  }
  return text;
}

inline std::string TileMapFixtureText(const char* lineEnd) {
  return TileMapText(FixtureColumns, FixtureRows, FixtureDimension, FixtureTiles, FixtureCellLines, lineEnd);
}

}  // namespace AssetGen
