#pragma once
// Script date tables ("Year" .. "Millisecond", read raw) for the bindings that take dates.
#include "engine/script/lua_ref.h"
#include "kestrune/core/datetime/lua_date_time.h"

namespace Kestrune::Bindings {

// The seven fields of a date table ("Millisecond" left at 0 unless `withMillisecond`); throws
// ArgError for a missing table or a field that is missing or not a number.
DateTimeUtil::LuaDate ReadDateTable(const Engine::Script::LuaTable& table, bool withMillisecond = true);

}  // namespace Kestrune::Bindings
