#pragma once

// The engine's and the game's headers that most test files read, directly or
// through these: clang reads them precompiled into every test file (see
// tests/CMakeLists.txt). A test file still includes what it uses; gcc, which
// reads them as written, holds it to that.
#include "ByteImage.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "MyGame_ContentRows.h"
#include "OS_Backend.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "Renderer_TextureUnitState.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"
