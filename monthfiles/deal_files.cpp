// Deal files read and written, and the shuffle of a month's set.

#include "monthfiles/deal_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "datafiles/file_replacement.h"
#include "datafiles/items.h"
#include "datafiles/whole_files.h"

namespace {

// The longest number a deal file of a set can have, in digits.
constexpr size_t kMostNumberDigits = 6;

}  // namespace

// Writes, reads and clears the numbered deal files in the current directory, each holding one
// ordering of the 52 cards. WriteDealSet shuffles one deck on from deal to deal and writes the
// wanted deals together at the end, and DeleteOtherDealFiles then clears away those outside the
// set. A file is accepted on reading only if it is a full deck.
std::string DealFileName(long long number) {
  return std::to_string(number) + ".crd";
}

std::string DealFileText(const DealCards& cards) {
  std::string text;
  for (const int value : cards) text += LineFormNumber(value) + "\r\n";
  return text;
}

std::optional<DealCards> ParseDealFile(std::string_view content) {
  ItemReader reader(content);
  std::array<bool, kCards + 1> seen{};
  DealCards cards{};
  for (int& card : cards) {
    const std::optional<double> value = reader.NextNumber();
    const bool isCard =
        value && *value >= 1 && *value <= kCards && *value == static_cast<int>(*value);
    // The range test comes first because the value indexes `seen`. As 52 different numbers from 1
    // to 52 must be found, none can be missing; 0, 53, 2.5 or a second 7 refuses the file.
    if (!isCard || seen[static_cast<size_t>(*value)]) return std::nullopt;
    seen[static_cast<size_t>(*value)] = true;
    card = static_cast<int>(*value);
  }
  return cards;
}

std::optional<DealCards> ReadDealFile(long long number) {
  const std::optional<std::string> content = ReadWholeFile(DealFileName(number));
  if (!content) return std::nullopt;
  return ParseDealFile(*content);
}

void WriteDealSet(long long files, const UniformSource& uniform,
                  const std::function<bool(long long number)>& wanted) {
  std::array<int, kCards + 1> deck{};  // deck[1..52]
  for (int k = 1; k <= kCards; ++k) deck[static_cast<size_t>(k)] = k;
  std::vector<FileContent> set;
  for (long long f = 1; f <= files; ++f) {
    for (int i = 1; i <= kCards; ++i) {
      double u = uniform();
      // Written as a negation so that NaN is caught too; any bad draw becomes 0 and picks position
      // 1, inside the deck.
      if (!(u >= 0.0 && u < 1.0)) u = 0.0;
      const int r = static_cast<int>(u * kCards) + 1;  // 1 to 52, as u is below 1
      // The partner comes from the whole deck, not just the rest: u of 0.5 gives position 27.
      // Another range would change every deal made from the same draws.
      std::swap(deck[static_cast<size_t>(i)], deck[static_cast<size_t>(r)]);
    }
    // Skipped only after shuffling, so deal 3 comes out the same whether or not 1 and 2 are
    // wanted.
    if (!wanted(f)) continue;
    DealCards cards{};
    std::copy(deck.begin() + 1, deck.end(), cards.begin());
    set.push_back({DealFileName(f), DealFileText(cards)});
  }
  ReplaceFiles(set);
}

void DeleteOtherDealFiles(long long files) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".crd") || entry.is_directory(error)) continue;
    const std::string number = name.substr(0, name.size() - 4);
    // For 40 files, "40.crd" stays, while "41.crd", "007.crd" and "x.crd" go. The length test
    // stands before stoll, which would raise on a number too long for it.
    const bool ofTheSet = !number.empty() && number.front() != '0' &&
                          number.find_first_not_of("0123456789") == std::string::npos &&
                          number.size() <= kMostNumberDigits && std::stoll(number) <= files;
    if (!ofTheSet) fs::remove(entry.path(), error);
  }
}
