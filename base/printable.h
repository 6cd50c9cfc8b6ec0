// Outside text (a path, a name from a file) made fit for one line of a screen or a log.
#pragma once

#include <string>
#include <string_view>

// The text with every control character (a line end in a path, say) shown as "?".
std::string PrintableText(std::string_view text);
