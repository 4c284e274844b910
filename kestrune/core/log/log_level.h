/*
 * Log levels in rising severity; the console logger uses their numbers as array indexes.
 */
#pragma once

namespace Kestrune::Log {

enum class ELogLevel { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };

}  // namespace Kestrune::Log
