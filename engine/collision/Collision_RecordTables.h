#pragma once

struct lua_State;

namespace Collision2D {

struct BRECT_C;
class CIR_C;
class DGEO_C;
class LNS_C;
struct QelRect;
class TMAP_C;
struct TMAP_DATA;
struct TMAP_DATA_BASE;

// The script tables of collision results and rectangles (built by the
// folder's script tables, which alone see Lua).

// A rectangle as a new table with the numbers "top", "left", "right" and
// "bottom", left on L's stack; its position.
int RectangleToTable(lua_State* L, const QelRect& rectangle);

// A collision result as a new table from the script function of the
// builder's name ("CreateBRECT_C" ...), left on L's stack; its position, or
// -1 for a null record (nothing pushed). Only the record's table is left:
// the nested tables are held by its fields.
int CreateBRECT_C(lua_State* L, const BRECT_C* record);
int CreateCIR_C(lua_State* L, const CIR_C* record);
int CreateLNS_C(lua_State* L, const LNS_C* record);
int CreateDGEO_C(lua_State* L, const DGEO_C* record);
int CreateTMAP_C(lua_State* L, const TMAP_C* record);
int CreateTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* record);
int CreateTMAP_DATA(lua_State* L, const TMAP_DATA* record);

}  // namespace Collision2D
