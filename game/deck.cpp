// The month's deal files: the shuffle seeded by the time of day, the writing of the set and
// the loading of one hand's deal.

#include "game/deck.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "datafiles/text_files.h"
#include "door/screen/clear_area.h"
#include "door/screen/output.h"
#include "door/visit/exit.h"
#include "game/eligibility.h"
#include "game/player_files.h"
#include "game/records.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

constexpr int kCards = 52;
constexpr int kMonthDays = 31;

struct Suit {
  char character;
  int colour;
};
constexpr std::array<Suit, 4> kSuits = {{{6, 0}, {3, 4}, {4, 4}, {5, 0}}};
constexpr std::array<const char*, 13> kFaces = {"2", "3",  "4", "5", "6", "7", "8",
                                                "9", "10", "J", "Q", "K", "A"};

std::string DealFileName(long long number) {
  return std::to_string(number) + ".crd";
}

long long DealSetSize() {
  return kMonthDays * static_cast<long long>(Game().handsPerDay);
}

// A deal that cannot be loaded ends the visit, but not the caller's day.
[[noreturn]] void DealFailure(int number, const std::string& fileDetail) {
  GiveBackTheDay();
  ReportError(datafile_location::kDealFile, number, fileDetail);
}

// Every "*.crd" here that is not a file of the set, whatever its number, and nothing else.
void DeleteOtherDealFiles(long long files) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".crd") || entry.is_directory(error)) continue;
    const std::string number = name.substr(0, name.size() - 4);
    const bool digits = !number.empty() && number.front() != '0' &&
                        number.find_first_not_of("0123456789") == std::string::npos &&
                        number.size() <= 6;
    if (digits && std::stoll(number) <= files) continue;
    fs::remove(entry.path(), error);
  }
}

std::string DealFileText(const std::array<int, kCards + 1>& deck) {
  std::string text;
  for (int k = 1; k <= kCards; ++k) text += LineFormNumber(deck[k]) + "\r\n";
  return text;
}

// The seconds since midnight, fraction included, seed the generator.
std::mt19937 SeededGenerator() {
  const double seconds = SecondsOfDay(TheMachine().Now());
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  std::seed_seq seed{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  return std::mt19937(seed);
}

}  // namespace

CardLook MakeCardLook(int value) {
  CardLook look;
  if (value < 1 || value > kCards) return look;
  const Suit& suit = kSuits[static_cast<size_t>((value - 1) % 4)];
  look.face = kFaces[static_cast<size_t>((value - 1) / 4)];
  look.suitChar = suit.character;
  look.colour = suit.colour;
  const std::string pad(look.face.size() == 2 ? 2 : 3, ' ');
  const std::string s(1, look.suitChar);
  look.text = look.face + pad + s + "  " + s + "  " + s + pad + look.face;
  return look;
}

// The month's deals in their order, each written only when `wanted` says so, as one set: each
// file is whole before it has its name, and one sync brings the set to disk.
void WriteDealFiles(const std::function<bool(const std::string&)>& wanted) {
  std::array<int, kCards + 1> deck{};
  for (int k = 1; k <= kCards; ++k) deck[k] = k;
  std::mt19937 generator = SeededGenerator();
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<FileContent> set;
  for (long long f = 1; f <= DealSetSize(); ++f) {
    // 52 exchanges, each with a partner drawn from the whole deck; the deck carries over.
    for (int i = 1; i <= kCards; ++i) {
      double u = uniform(generator);
      if (u >= 1.0) u = 0.0;
      const int r = static_cast<int>(u * kCards) + 1;
      std::swap(deck[i], deck[r]);
    }
    std::string name = DealFileName(f);
    if (wanted(name)) set.push_back({std::move(name), DealFileText(deck)});
  }
  ReplaceFiles(set);
}

void GenerateDealSet() {
  WriteDealFiles([](const std::string&) { return true; });
  DeleteOtherDealFiles(DealSetSize());
}

void CompleteDealSet() {
  std::error_code error;
  WriteDealFiles(
      [&error](const std::string& name) { return !std::filesystem::exists(name, error); });
}

Deal LoadDeal(int daysPlayed, int hand) {
  const long long number =
      (static_cast<long long>(daysPlayed) - 1) * static_cast<long long>(Game().handsPerDay) + hand;
  DoorPrint("Shuffling...", 13, 0, 1, 0, 10, 55, 0, 0, 0, 0);
  const std::string file = DealFileName(number);
  std::string content;
  try {
    content = ReadFileOrFail(file);
  } catch (const FileFailure& failure) {
    DealFailure(failure.errorNumber, failure.what());
  }
  ItemReader reader(content);
  std::array<bool, kCards + 1> seen{};
  Deal deal;
  for (int k = 0; k < kCards; ++k) {
    const std::optional<double> value = reader.NextNumber();
    // A short file, or one whose values are not each card once, would deal garbage.
    const bool card =
        value && *value >= 1 && *value <= kCards && *value == static_cast<int>(*value);
    if (!card || seen[static_cast<size_t>(*value)]) {
      DealFailure(errnum::kInputPastEnd,
                  "cannot read " + file + ": it does not hold the 52 cards of a deal");
    }
    seen[static_cast<size_t>(*value)] = true;
    Card& entry = deal.cards[static_cast<size_t>(k / kPiles)][static_cast<size_t>(k % kPiles)];
    entry.value = static_cast<int>(*value);
    entry.look = MakeCardLook(entry.value);
  }
  DoorClearArea(10, 55, 12, 0);
  return deal;
}
