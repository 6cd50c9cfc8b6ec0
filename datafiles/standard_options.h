#pragma once

#include <string>
#include <string_view>

// The two options every program of the system answers, before it touches anything: --help (or
// -h) and --version, as the first argument only, so that no configuration path is taken for one.

// Prints `usage` for --help and -h, or "NAME (Tandral) VERSION" for --version, on standard
// output and returns true; false for every other command line, which the program reads as ever.
bool AnswerStandardOption(int argc, const char* const* argv, std::string_view name,
                          std::string_view usage);

// The options section of a usage text for a program that has no others.
std::string StandardOptionsSection();
