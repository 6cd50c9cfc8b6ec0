// --help and --version, the two options all four programs answer alike, in a layer of their own
// that every program links.
#pragma once

#include <string>
#include <string_view>

// Each program asks before it touches anything; only the first argument counts, so that no
// configuration path is taken for an option.

// Prints `usage` for --help and -h, or "NAME (Tandral) VERSION" and the licence line for
// --version, on standard output and returns true; false for every other command line, which the
// program reads as ever.
bool AnswerStandardOption(int argc, const char* const* argv, std::string_view name,
                          std::string_view usage);

// The version of the three programs, as the build names it ("1.2").
std::string_view TandralVersion();

// The licence in one line, as --version shows it.
inline constexpr std::string_view kLicenceLine =
    "Copyright 2026 The Tandral developers; free software under the MIT licence.";

// The options section of a usage text for a program that has no others.
std::string StandardOptionsSection();
