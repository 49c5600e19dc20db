/*
 * Copies collision records into Lua tables, field by field, so a script gets the values and not
 * the record itself. A creator builds a RecordTable, which remembers the new table's stack
 * position, fills it through the typed setters and returns that position. The table stays on the
 * stack for the caller. Composite records nest: Array calls another creator for each element, and
 * relies on it leaving its table on top. For a null record the creators push nothing and return
 * -1, so a caller must check before using the stack.
 */
#include "Collision_RecordTables.h"

#include <cstdint>
#include <lua.hpp>

#include "Collision_BRECT_C.h"
#include "Collision_DGEO_C.h"
#include "Collision_QelRect.h"
#include "Collision_ShapeContact.h"
#include "Collision_TMAP_C.h"
#include "Collision_TMAP_DATA.h"
#include "Lua_Values.h"

namespace Collision2D {
namespace {

// The table being filled, at its stack position; each field's value is
// pushed and stored at once, so the stack above the table stays empty.
class RecordTable {
 public:
  // The position has to be absolute, because the setters use it after pushing a value, when a
  // top-relative index would point elsewhere.
  RecordTable(lua_State* L, const char* creator) : L(L), table(Lua::NewValueTable(L, creator)) {}
  int Position() const { return table; }

  void Number(const char* field, double value) {
    lua_pushnumber(L, value);
    lua_setfield(L, table, field);
  }
  void Point(const char* field, const Math::Point2D& point) {
    Lua::VovoPoint2D(L, point);
    lua_setfield(L, table, field);
  }
  void Vector(const char* field, const Math::Vector2D& vector) {
    Lua::VovoVector2D(L, vector.x, vector.y);
    lua_setfield(L, table, field);
  }
  void Rectangle(const char* field, const QelRect& rectangle) {
    // The returned position is not needed: the new table is on top of the stack, where
    // lua_setfield takes its value from.
    RectangleToTable(L, rectangle);
    lua_setfield(L, table, field);
  }
  void Head(const COLLISION_C& record) {
    Number("id", record.id);
    Point("contactPosition", record.contactPosition);
    Number("contactOrientation", record.contactOrientation);
    Number("penetrationDistance", record.penetrationDistance);
  }

  // A new array filled by the script function `filler` with the values that
  // `push` leaves for 0 .. count - 1, stored in `field`. A filler that fails
  // leaves the array as far as it got.
  template <typename Push>
  void Array(const char* field, const char* filler, std::size_t count, Push push) {
    lua_newtable(L);
    const int array = lua_gettop(L);
    // The call needs a slot for the filler, one for the array argument and one per value: three
    // values need five slots. When Lua cannot grow the stack that far, nothing has been pushed yet
    // and the other branch takes over.
    if (lua_checkstack(L, static_cast<int>(count) + 2)) {
      lua_getfield(L, LUA_GLOBALSINDEX, filler);
      lua_pushvalue(L, array);
      for (std::size_t i = 0; i < count; ++i) push(i);
      // The array counts as an argument, hence count + 1. A failed call, including one where the
      // global is not a function, leaves one error message, which is popped and otherwise ignored.
      if (lua_pcall(L, static_cast<int>(count) + 1, 0, 0) != 0) lua_pop(L, 1);
    } else {
      // More values than one call can take: stored directly.
      for (std::size_t i = 0; i < count; ++i) {
        push(i);
        // Lua arrays start at 1, so value 0 goes to key 1. The store pops the value, so this path
        // needs no stack space that grows with count.
        lua_rawseti(L, array, static_cast<int>(i) + 1);
      }
    }
    // Brings the array back to the top whichever branch ran, since lua_setfield stores and pops
    // the topmost value.
    lua_settop(L, array);
    lua_setfield(L, table, field);
  }

 private:
  lua_State* L;
  int table;
};

template <std::size_t N>
auto UnsignedAt(lua_State* L, const std::array<std::uint32_t, N>& values) {
  // The array is captured by reference, so the record must outlive the returned function; Array
  // uses it before returning. Pushed as a Lua number, a double by default, even 4294967295 stays
  // exact and positive.
  return [L, &values](std::size_t i) { lua_pushnumber(L, values[i]); };
}

int ShapeContactTable(lua_State* L, const ShapeContact* record, const char* creator) {
  if (!record) return -1;
  RecordTable table(L, creator);
  table.Head(*record);
  // This array and the three below are written to their full MaximumPoints length, whatever
  // numberOfIntersectedPoints says.
  table.Array("contactPoint", "CreateArrayTable", ShapeContact::MaximumPoints,
              [&](std::size_t i) { Lua::VovoPoint2D(L, record->contactPoint[i]); });
  table.Array("normal", "CreateArrayTable", ShapeContact::MaximumPoints,
              [&](std::size_t i) { Lua::VovoVector2D(L, record->normal[i].x, record->normal[i].y); });
  table.Number("numberOfIntersectedPoints", record->numberOfIntersectedPoints);
  table.Number("userId", record->userId);
  table.Array("myLineSegmentUserId", "CreateArrayTable", ShapeContact::MaximumPoints,
              UnsignedAt(L, record->myLineSegmentUserId));
  table.Array("myCircleUserId", "CreateArrayTable", ShapeContact::MaximumPoints, UnsignedAt(L, record->myCircleUserId));
  return table.Position();
}

void CellFields(RecordTable& table, const TMAP_DATA_BASE& record) {
  table.Number("id", record.id);
  table.Number("cellX", record.cellX);
  table.Number("cellY", record.cellY);
  table.Number("collisionSide", record.collisionSide);
  table.Number("hotSpotIndex", record.hotSpotIndex);
}

}  // namespace

int RectangleToTable(lua_State* L, const QelRect& rectangle) {
  // Sized up front for four named fields and no array part.
  lua_createtable(L, 0, 4);
  const int table = lua_gettop(L);
  const struct {
    const char* name;
    float value;
  } fields[] = {{"top", rectangle.top}, {"left", rectangle.left}, {"right", rectangle.right},
                {"bottom", rectangle.bottom}};
  for (const auto& field : fields) {
    lua_pushnumber(L, field.value);
    lua_setfield(L, table, field.name);
  }
  return table;
}

int CreateBRECT_C(lua_State* L, const BRECT_C* record) {
  if (!record) return -1;
  RecordTable table(L, "CreateBRECT_C");
  // Written out instead of calling Head, which would also add a penetrationDistance field.
  table.Number("id", record->id);
  table.Rectangle("rectangleIntersection", record->rectangleIntersection);
  table.Point("contactPosition", record->contactPosition);
  table.Number("contactOrientation", record->contactOrientation);
  return table.Position();
}

int CreateCIR_C(lua_State* L, const CIR_C* record) { return ShapeContactTable(L, record, "CreateCIR_C"); }
int CreateLNS_C(lua_State* L, const LNS_C* record) { return ShapeContactTable(L, record, "CreateLNS_C"); }

int CreateDGEO_C(lua_State* L, const DGEO_C* record) {
  if (!record) return -1;
  RecordTable table(L, "CreateDGEO_C");
  table.Head(*record);
  const auto& segments = record->GetLineSegments();
  // The address of an element is never null, so CreateLNS_C pushes a table for each index, as
  // Array requires. The length is the container's size; currentLineSegmentsNumber is stored apart
  // and does not shorten the list.
  table.Array("lineSegments", "CreateArrayTableVar", segments.size(),
              [&](std::size_t i) { CreateLNS_C(L, &segments[i]); });
  const auto& circles = record->GetCircles();
  table.Array("circles", "CreateArrayTableVar", circles.size(), [&](std::size_t i) { CreateCIR_C(L, &circles[i]); });
  table.Number("currentLineSegmentsNumber", record->GetCurrentLineSegmentsNumber());
  table.Number("currentCirclesNumber", record->GetCurrentCirclesNumber());
  table.Number("deltaBuffer", record->GetDeltaBuffer());
  table.Number("buffer_LineSegments", record->GetBufferLineSegments());
  table.Number("buffer_Circles", record->GetBufferCircles());
  return table.Position();
}

int CreateTMAP_C(lua_State* L, const TMAP_C* record) {
  if (!record) return -1;
  RecordTable table(L, "CreateTMAP_C");
  table.Head(*record);
  table.Number("deltaBuffer", record->GetDeltaBuffer());
  table.Number("currentNewIdsNumber", record->GetCurrentNewIdsNumber());
  table.Number("currentStaticIdsNumber", record->GetCurrentStaticIdsNumber());
  table.Number("buffer_NewIds", record->GetBufferNewIds());
  table.Number("buffer_StaticIds", record->GetBufferStaticIds());
  const auto& newEntries = record->GetNewEntries();
  table.Array("newEntries", "CreateArrayTableVar", newEntries.size(),
              [&](std::size_t i) { CreateTMAP_DATA(L, &newEntries[i]); });
  const auto& staticEntries = record->GetStaticEntries();
  // Static entries carry only the cell fields, while the new entries above also get position,
  // normal and zAngle.
  table.Array("staticEntries", "CreateArrayTableVar", staticEntries.size(),
              [&](std::size_t i) { CreateTMAP_DATA_BASE(L, &staticEntries[i]); });
  return table.Position();
}

int CreateTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* record) {
  if (!record) return -1;
  RecordTable table(L, "CreateTMAP_DATA_BASE");
  CellFields(table, *record);
  return table.Position();
}

int CreateTMAP_DATA(lua_State* L, const TMAP_DATA* record) {
  if (!record) return -1;
  RecordTable table(L, "CreateTMAP_DATA");
  CellFields(table, *record);
  table.Point("position", record->position);
  table.Vector("normal", record->normal);
  table.Number("zAngle", record->zAngle);
  return table.Position();
}

}  // namespace Collision2D
