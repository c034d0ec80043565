// CP932 -> UTF-8 for titles, message boxes, shell targets and input-method text, until the code
// page layer publishes its conversions; lossy bytes become U+FFFD.
#pragma once
#include <string>

namespace plat {

std::string Cp932ToUtf8Adapter(const std::string& cp932);
std::string Utf8ToCp932Adapter(const std::string& utf8);

}  // namespace plat
