#pragma once

#include "MyGame_ContentRows.h"

// The rows of each level's layers, one file per level index N and layer M
// (MyGame_MyLevelFactory_N_M.cpp). Only the rows: these files include nothing
// of the engine, so the asset generator can read the same tables.
namespace Content {

extern const LayerTable Level0Layer1;
extern const LayerTable Level1Layer0;
extern const LayerTable Level1Layer1;
extern const LayerTable Level8Layer0;
extern const LayerTable Level8Layer1;

}  // namespace Content

// Rows of "Opening", "layer1" that the level's link step joins.
namespace OpeningRows {
constexpr int PusherText = 1;
constexpr int Pusher = 8;
}  // namespace OpeningRows

namespace Content {

}  // namespace Content
