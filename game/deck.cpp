// The month's deals as the game draws, deals and mends them: the shuffle seeded by the time of
// day (in a league, by the league's key and the month), the set written at the maintenance and
// completed at a start, one hand's deal loaded.

#include "game/deck.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "datafiles/file_failure.h"
#include "door/screen/clear_area.h"
#include "door/screen/output.h"
#include "game/league.h"
#include "game/visit_month_files.h"
#include "platform/errors.h"
#include "platform/machine.h"

namespace {

struct Suit {
  char character;
  int colour;
};
constexpr std::array<Suit, 4> kSuits = {{{6, 0}, {3, 4}, {4, 4}, {5, 0}}};
constexpr std::array<const char*, 13> kFaces = {"2", "3",  "4", "5", "6", "7", "8",
                                                "9", "10", "J", "Q", "K", "A"};

long long DealSetSize() {
  return kDealSetDays * static_cast<long long>(Game().handsPerDay);
}

// A deal that cannot be loaded ends the visit, but not the caller's day.
[[noreturn]] void DealFailure(int number, const std::string& fileDetail) {
  GiveBackTheDay();
  throw DoorError(number, datafile_location::kDealFile, fileDetail, fileDetail);
}

// The seconds since midnight, fraction included, seed the generator.
std::mt19937 SeededGenerator() {
  const double seconds = SecondsOfDay(TheMachine().Now());
  std::uint64_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  std::seed_seq seed{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  return std::mt19937(seed);
}

struct RemadeDeal {
  std::optional<DealCards> cards;
  int failure = 0;     // the error number when it could not be made
  std::string detail;  // and which file and why
};

// Under the lock: the deal another node may have made meanwhile, otherwise one made afresh.
RemadeDeal RemakeDeal(long long number) {
  const FileLock lock = LockMonthFiles();
  if (std::optional<DealCards> made = ReadDealFile(number)) return {made, 0, ""};
  try {
    WriteDealSet(DealSetSize(), DealShuffleSource(Game().table.fileDate),
                 [number](long long f) { return f == number; });
  } catch (const FileFailure& failure) {
    return {std::nullopt, failure.number, failure.what()};
  }
  std::optional<DealCards> made = ReadDealFile(number);
  if (made) return {made, 0, ""};
  return {std::nullopt, errnum::kFileNotFound,
          "cannot read " + DealFileName(number) + ": the deal just made does not load"};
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

UniformSource DealShuffleSource(const std::string& date) {
  if (std::optional<UniformSource> league = LeagueDealShuffle(date)) return *league;
  return [generator = SeededGenerator(), uniform = std::uniform_real_distribution<double>(
                                             0.0, 1.0)]() mutable { return uniform(generator); };
}

void GenerateDealSet() {
  WriteDealSet(DealSetSize(), DealShuffleSource(TodayText()), [](long long) { return true; });
  DeleteOtherDealFiles(DealSetSize());
}

void CompleteDealSet() {
  std::error_code error;
  WriteDealSet(DealSetSize(), DealShuffleSource(Game().table.fileDate),
               [&error](long long f) { return !std::filesystem::exists(DealFileName(f), error); });
}

Deal LoadDeal(int daysPlayed, int hand) {
  const long long number =
      (static_cast<long long>(daysPlayed) - 1) * static_cast<long long>(Game().handsPerDay) + hand;
  DoorPrint("Shuffling...", 13, 0, 1, 0, 10, 55, 0, 0, 0, 0);
  std::optional<DealCards> cards = ReadDealFile(number);
  if (!cards) {
    const RemadeDeal remade = RemakeDeal(number);
    // The lock is let go first: giving the day back saves.
    if (!remade.cards) DealFailure(remade.failure, remade.detail);
    cards = remade.cards;
  }
  Deal deal;
  for (int k = 0; k < kCards; ++k) {
    Card& entry = deal.cards[static_cast<size_t>(k / kPiles)][static_cast<size_t>(k % kPiles)];
    entry.value = (*cards)[static_cast<size_t>(k)];
    entry.look = MakeCardLook(entry.value);
  }
  DoorClearArea(10, 55, 12, 0);
  return deal;
}
