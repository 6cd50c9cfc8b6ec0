// The month's deal files n.crd: their names, their one reader and one writer, and the set a
// month's shuffle writes, drawn from whatever source of uniform numbers the caller gives.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kCards = 52;
// A set holds the deals of 31 days, whatever the month's length.
inline constexpr int kDealSetDays = 31;

// The 52 values of a deal in file order: the first four are the first deal, piles 1 to 4.
using DealCards = std::array<int, kCards>;
// Numbers drawn uniformly from [0, 1).
using UniformSource = std::function<double()>;

std::string DealFileName(long long number);
// One value a line with its sign place and a blank after it: " 7 ", " 17 ".
std::string DealFileText(const DealCards& cards);
// The deal the content holds: 52 values, each card from 1 to 52 once; nullopt for anything
// else (fewer values, a value twice, out of range or not whole).
std::optional<DealCards> ParseDealFile(std::string_view content);
// Deal file `number` as it is on disk; nullopt when it is missing or does not hold a deal.
std::optional<DealCards> ReadDealFile(long long number);

// The set of `files` deals: a deck of 1 to 52 shuffled for each file in turn, 52 exchanges of
// each position with a partner drawn from the whole deck, the deck carried over from one file
// to the next. Only the files `wanted` says are written, as one set (each file whole before it
// has its name, one sync for them all). Raises FileFailure.
void WriteDealSet(long long files, const UniformSource& uniform,
                  const std::function<bool(long long number)>& wanted);
// Every "*.crd" here that is no file of a set of that size, whatever its number, and nothing
// else.
void DeleteOtherDealFiles(long long files);
