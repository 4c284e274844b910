/*
 * Exposes the static functions of LuaDateTime to Lua, with dates and spans crossing as plain
 * tables rather than as bound objects. Field and SetField move single integers between a table and
 * C++, and the read and write helpers build whole LuaDate and LuaSpan values from them. In a
 * typical call the argument tables are read into structs, LuaDateTime computes, and the answer
 * goes into a result table supplied by the script or is returned directly.
 * RegisterDateTimeScriptBindings creates one Bind object and hands it to each group function, so
 * they all add to the same type.
 */
#include <fmt/format.h>

#include "kestrune/core/bindings/binding_support.h"
#include "kestrune/core/bindings/core_bindings.h"
#include "kestrune/core/bindings/date_table.h"
#include "kestrune/core/datetime/lua_date_time.h"

namespace Kestrune::Bindings {
namespace {
using Engine::Script::Bind;
using Engine::Script::LuaTable;
using Kestrune::DateTimeUtil::LuaDate;
using Kestrune::DateTimeUtil::LuaDateTime;
using Kestrune::DateTimeUtil::LuaSpan;
using I = int64_t;

// Gives the Lua state behind the table and is the nil check for these helpers: a nil argument
// shows up as a null State(). `what` only fills the error text, for example "a span table
// expected, got nil".
lua_State* TableState(const LuaTable& t, const char* what) {
    lua_State* L = t.State();
    if (L == nullptr) throw Engine::Script::ArgError(fmt::format("a {} table expected, got nil", what));
    return L;
}

// Raw read of an integer field.
I Field(const LuaTable& t, const char* name, const char* what) {
    // Throws before anything is pushed, so a nil table leaves the stack untouched.
    lua_State* L = TableState(t, what);
    t.Push(L);
    lua_pushstring(L, name);
    // The key is replaced by its value, leaving table and value on the stack. Being raw, the read
    // ignores __index, so defaults from a metatable do not count as fields.
    lua_rawget(L, -2);
    // The type is tested because lua_tonumber would also convert a string such as "12". Here that
    // string is rejected, and so is a missing field, which arrives as nil.
    if (lua_type(L, -1) != LUA_TNUMBER) {
        // Value and table both come off before the throw, so the stack is balanced on the error
        // path too.
        lua_pop(L, 2);
        throw Engine::Script::ArgError(fmt::format("field '{}' of the {} table is not a number", name, what));
    }
    // The cast cuts the fraction toward zero: 3.9 becomes 3 and -3.9 becomes -3.
    I v = static_cast<I>(lua_tonumber(L, -1));
    lua_pop(L, 2);
    return v;
}

// Raw write of one integer field. It uses the state without a nil check, so callers must run
// TableState first, as WriteDate and WriteSpan do.
void SetField(const LuaTable& t, const char* name, I value) {
    lua_State* L = t.State();
    t.Push(L);
    lua_pushstring(L, name);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    // The table sits at -3, below key and value. rawset pops those two, which leaves just the
    // table for the lua_pop.
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

LuaDate ReadDate(const LuaTable& t, bool withMillisecond = true) { return ReadDateTable(t, withMillisecond); }

}  // namespace

// Defined between the two unnamed namespaces because date_table.h offers it to other binding
// files; inside one of them it would not be the function the header declares. Fields are read in
// order, so with several bad ones the error names the first. Presence and type are checked here,
// calendar ranges are not.
LuaDate ReadDateTable(const LuaTable& t, bool withMillisecond) {
    LuaDate d;
    d.Year = Field(t, "Year", "date");
    d.Month = Field(t, "Month", "date");
    d.Day = Field(t, "Day", "date");
    d.Hour = Field(t, "Hour", "date");
    d.Minute = Field(t, "Minute", "date");
    d.Second = Field(t, "Second", "date");
    // With false the field is not even looked up, so a table without Millisecond is accepted.
    d.Millisecond = withMillisecond ? Field(t, "Millisecond", "date") : 0;
    return d;
}

namespace {

// Overwrites the seven date fields and leaves other keys alone, so a script can reuse one table
// across calls. TableState is called just for its nil check.
void WriteDate(const LuaTable& t, const LuaDate& d) {
    TableState(t, "result");
    SetField(t, "Year", d.Year);
    SetField(t, "Month", d.Month);
    SetField(t, "Day", d.Day);
    SetField(t, "Hour", d.Hour);
    SetField(t, "Minute", d.Minute);
    SetField(t, "Second", d.Second);
    SetField(t, "Millisecond", d.Millisecond);
}

// The values are positional, so their order must match the members of LuaSpan. A braced list is
// evaluated left to right, so the first bad field is the one reported. All five fields are
// required.
LuaSpan ReadSpan(const LuaTable& t) {
    return {Field(t, "Day", "span"), Field(t, "Hour", "span"), Field(t, "Minute", "span"), Field(t, "Second", "span"),
            Field(t, "Millisecond", "span")};
}

// Writes the same five fields that ReadSpan needs, so a filled span can go straight back into
// AddTimeSpan.
void WriteSpan(const LuaTable& t, const LuaSpan& s) {
    TableState(t, "span");
    SetField(t, "Day", s.Day);
    SetField(t, "Hour", s.Hour);
    SetField(t, "Minute", s.Minute);
    SetField(t, "Second", s.Second);
    SetField(t, "Millisecond", s.Millisecond);
}

// result-first operations: the date is written into the table.
template <class... A, class F>
auto Into(F f) {
    // The script passes the result table first, then A... in order. A has to be spelled out by the
    // caller, since only F can be deduced: Into<double>(f) yields a callable taking a table and a
    // number. f is captured by value because the returned lambda outlives this call.
    return [f](const LuaTable& result, A... args) {
        // Checked up front so that a nil result fails before f runs; WriteDate would notice it
        // only afterwards.
        TableState(result, "result");
        LuaDate d;
        f(d, args...);
        WriteDate(result, d);
    };
}

template <void (*Add)(LuaDate&, const LuaDate&, double)>
void BindAdd(Bind<LuaDateTime>& b, const char* name) {
    b.Static(name, [](const LuaTable& result, const LuaTable& dateTime, double value) {
        LuaDate d;
        // The source date is copied into a struct before anything is written, so a script may pass
        // one table as both result and dateTime to shift it in place.
        Add(d, ReadDate(dateTime), value);
        WriteDate(result, d);
    });
}

template <bool (*Compare)(const LuaDate&, const LuaDate&)>
void BindCompare(Bind<LuaDateTime>& b, const char* name) {
    // Both tables are read in full first, so each needs all seven fields even when the years
    // already differ.
    b.Static(name, [](const LuaTable& a, const LuaTable& c) { return Compare(ReadDate(a), ReadDate(c)); });
}

void BindConstruction(Bind<LuaDateTime>& b) {
    b.Static("GetNow", Into<>([](LuaDate& d) { LuaDateTime::GetNow(d); }))
        .Static("GetUtcNow", Into<>([](LuaDate& d) { LuaDateTime::GetUtcNow(d); }))
        .Static("FromSecondsSinceUnixEpoch", Into<double>([](LuaDate& d, double s) { LuaDateTime::FromSecondsSinceUnixEpoch(d, s); }))
        .Static("FromMillisecondsSinceUnixEpoch",
                Into<double>([](LuaDate& d, double ms) { LuaDateTime::FromMillisecondsSinceUnixEpoch(d, ms); }))
        .Static("Get", Into<I, I, I, I, I, I, I>([](LuaDate& d, I y, I mo, I day, I h, I mi, I s, I ms) { LuaDateTime::Get(d, y, mo, day, h, mi, s, ms); }))
        .Static("FromOADate", Into<double>([](LuaDate& d, double v) { LuaDateTime::FromOADate(d, v); }))
        .Static("ToOADate", [](const LuaTable& t) { return LuaDateTime::ToOADate(ReadDate(t)); })
        .Static("GetNowUnpack", [] { return ToTuple(LuaDateTime::GetNowUnpack()); })
        .Static("GetUtcNowUnpack", [] { return ToTuple(LuaDateTime::GetUtcNowUnpack()); })
        .Static("GetUnpack", [](const LuaTable& t) { return ToTuple(LuaDateTime::GetUnpack(ReadDate(t))); });
}

void BindArithmetic(Bind<LuaDateTime>& b) {
    // The quoted strings are the names scripts call, so a changed spelling breaks those scripts
    // even though the C++ still compiles.
    BindAdd<&LuaDateTime::AddDays>(b, "AddDays");
    BindAdd<&LuaDateTime::AddHours>(b, "AddHours");
    BindAdd<&LuaDateTime::AddMinites>(b, "AddMinites");
    BindAdd<&LuaDateTime::AddSeconds>(b, "AddSeconds");
    BindAdd<&LuaDateTime::AddMilliseconds>(b, "AddMilliseconds");
    // AddTimeSpan has two forms: five numbers after the date, or one span table. The Unpack forms
    // take no tables at all, just the date parts and then the span parts, both down to the unit in
    // the name. The Hour form thus takes y, mo, d, h, then sd, sh.
    b.Static("AddTimeSpan",
             [](const LuaTable& result, const LuaTable& dt, I d, I h, I mi, I s, I ms) {
                 LuaDate out;
                 LuaDateTime::AddTimeSpan(out, ReadDate(dt), d, h, mi, s, ms);
                 WriteDate(result, out);
             })
        .Static("AddTimeSpan",
                [](const LuaTable& result, const LuaTable& dt, const LuaTable& span) {
                    LuaDate out;
                    LuaDateTime::AddTimeSpan(out, ReadDate(dt), ReadSpan(span));
                    WriteDate(result, out);
                })
        .Static("AddTimeSpanUnpackHour",
                [](I y, I mo, I d, I h, I sd, I sh) { return ToTuple(LuaDateTime::AddTimeSpanUnpackHour(y, mo, d, h, sd, sh)); })
        .Static("AddTimeSpanUnpackMinute",
                [](I y, I mo, I d, I h, I mi, I sd, I sh, I smi) {
                    return ToTuple(LuaDateTime::AddTimeSpanUnpackMinute(y, mo, d, h, mi, sd, sh, smi));
                })
        .Static("AddTimeSpanUnpackSecond",
                [](I y, I mo, I d, I h, I mi, I s, I sd, I sh, I smi, I ss) {
                    return ToTuple(LuaDateTime::AddTimeSpanUnpackSecond(y, mo, d, h, mi, s, sd, sh, smi, ss));
                })
        .Static("AddTimeSpanUnpackMillisecond",
                [](I y, I mo, I d, I h, I mi, I s, I ms, I sd, I sh, I smi, I ss, I sms) {
                    return ToTuple(LuaDateTime::AddTimeSpanUnpackMillisecond(y, mo, d, h, mi, s, ms, sd, sh, smi, ss, sms));
                })
        .Static("SubtractTimeSpan",
                [](const LuaTable& a, const LuaTable& c, const LuaTable& span) {
                    // Unlike the result-first functions, the table to fill comes last here, after
                    // the two dates. A nil span is noticed in WriteSpan, once the subtraction is
                    // done.
                    LuaSpan out;
                    LuaDateTime::SubtractTimeSpan(ReadDate(a), ReadDate(c), out);
                    WriteSpan(span, out);
                })
        .Static("SubtractUnpackTimeSpan",
                [](const LuaTable& a, const LuaTable& c) { return ToTuple(LuaDateTime::SubtractUnpackTimeSpan(ReadDate(a), ReadDate(c))); })
        .Static("SubtractSeconds", [](const LuaTable& a, const LuaTable& c) { return LuaDateTime::SubtractSeconds(ReadDate(a), ReadDate(c)); })
        .Static("SubtractSeconds",
                [](I y1, I mo1, I d1, I h1, I mi1, I s1, I y2, I mo2, I d2, I h2, I mi2, I s2) {
                    return LuaDateTime::SubtractSeconds(y1, mo1, d1, h1, mi1, s1, y2, mo2, d2, h2, mi2, s2);
                })
        .Static("SubtractMilliseconds",
                [](const LuaTable& a, const LuaTable& c) { return LuaDateTime::SubtractMilliseconds(ReadDate(a), ReadDate(c)); })
        .Static("SubtractMilliseconds", [](I y1, I mo1, I d1, I h1, I mi1, I s1, I ms1, I y2, I mo2, I d2, I h2, I mi2, I s2, I ms2) {
            return LuaDateTime::SubtractMilliseconds(y1, mo1, d1, h1, mi1, s1, ms1, y2, mo2, d2, h2, mi2, s2, ms2);
        });
}

void BindEpochAndFormat(Bind<LuaDateTime>& b) {
    // This table form makes Millisecond optional by reading it as 0, whereas
    // GetMillisecondsUnixEpoch requires the field.
    b.Static("GetSecondsUnixEpoch", [](const LuaTable& t) { return LuaDateTime::GetSecondsUnixEpoch(ReadDate(t, false)); })
        .Static("GetSecondsUnixEpoch",
                [](I y, I mo, I d, I h, I mi, I s) { return LuaDateTime::GetSecondsUnixEpoch(y, mo, d, h, mi, s); })
        .Static("GetMillisecondsUnixEpoch", [](const LuaTable& t) { return LuaDateTime::GetMillisecondsUnixEpoch(ReadDate(t)); })
        .Static("GetMillisecondsUnixEpoch",
                [](I y, I mo, I d, I h, I mi, I s, I ms) { return LuaDateTime::GetMillisecondsUnixEpoch(y, mo, d, h, mi, s, ms); })
        .Static("GetNowSecondsUnixEpoch", &LuaDateTime::GetNowSecondsUnixEpoch)
        .Static("GetNowMillisecondsUnixEpoch", &LuaDateTime::GetNowMillisecondsUnixEpoch)
        .Static("GetUtcNowSecondsUnixEpoch", &LuaDateTime::GetUtcNowSecondsUnixEpoch)
        .Static("GetUtcNowMillisecondsUnixEpoch", &LuaDateTime::GetUtcNowMillisecondsUnixEpoch)
        .Static("TotalHoursFromSeconds", &LuaDateTime::TotalHoursFromSeconds)
        .Static("TotalDaysFromSeconds", &LuaDateTime::TotalDaysFromSeconds)
        .Static("TotalMinutesFromSeconds", &LuaDateTime::TotalMinutesFromSeconds)
        .Static("TotalHoursFromMilliseconds", &LuaDateTime::TotalHoursFromMilliseconds)
        .Static("TotalDaysFromMilliseconds", &LuaDateTime::TotalDaysFromMilliseconds)
        .Static("TotalMinutesFromMilliseconds", &LuaDateTime::TotalMinutesFromMilliseconds)
        .Static("ToString", [](const std::string& format, const LuaTable& t) { return LuaDateTime::ToString(format, ReadDate(t)); })
        .Static("ToString", [](const std::string& format, I y, I mo, I d, I h, I mi, I s, I ms) {
            return LuaDateTime::ToString(format, y, mo, d, h, mi, s, ms);
        });
}

}  // namespace

void RegisterDateTimeScriptBindings(Engine::TypeRegistry& registry) {
    registry.Register<LuaDateTime>("Kestrune.DateTimeUtil.LuaDateTime");
    // A holding other than None means the type is already bound, so a repeated call stops here
    // instead of adding the overloads again. Register runs first so that Get has an entry to look
    // up.
    if (registry.Get<LuaDateTime>().script.holding != Engine::ScriptHolding::None) return;
    // StaticOnly fits because dates travel as tables and these bindings never hand a LuaDateTime
    // object to a script.
    Bind<LuaDateTime> b(registry, Engine::ScriptHolding::StaticOnly);
    BindConstruction(b);
    BindArithmetic(b);
    BindCompare<&LuaDateTime::Bigger>(b, "Bigger");
    BindCompare<&LuaDateTime::BiggerEqaul>(b, "BiggerEqaul");
    BindCompare<&LuaDateTime::Equal>(b, "Equal");
    BindCompare<&LuaDateTime::Smaller>(b, "Smaller");
    BindCompare<&LuaDateTime::SmallerEqaul>(b, "SmallerEqaul");
    BindEpochAndFormat(b);
}

}  // namespace Kestrune::Bindings
