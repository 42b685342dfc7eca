// Text from the environment or a server, made safe to show in a message.
#pragma once

#include <string>
#include <string_view>

namespace tesselo::platform {

// `text` in double quotes, cut after its first 40 bytes ("..." after them),
// with every byte that is not printable ASCII (and the quote and the
// backslash) written as \xHH.
std::string Quoted(std::string_view text);

}  // namespace tesselo::platform
