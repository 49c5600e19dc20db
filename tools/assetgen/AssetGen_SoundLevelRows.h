#pragma once

#include "MyGame_LevelTables.h"

namespace AssetGen {

// Every row of every layer of every level, in the levels' order; the sound
// and font generators and their tests walk the tables the levels are built
// from with it.
template <typename Visit>
void ForEachLevelRow(Visit visit) {
  for (const auto& level : Content::LevelLayers) {
    for (const Content::LayerTable* table : level) {
      if (!table) continue;
      for (int i = 0; i < table->count; ++i) visit(table->rows[i]);
    }
  }
}

}  // namespace AssetGen
