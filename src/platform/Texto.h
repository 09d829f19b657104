#pragma once
// Our sources are UTF-8 and so are the C strings of the tables we compile in; this is how
// they become QString everywhere.
#include <QString>

namespace plat {

inline QString tr8(const char* s) { return QString::fromUtf8(s); }

} // namespace plat
