// The league's deal source: its seed, its stream and its numbers, fixed for every member.

#include "league/deals.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "league_fixture.h"

namespace {

using league_test::Key;
using league_test::kLeagueKey;

// Pins down the numbers that league deals are made from, so that boards with the same key, league
// name and month get the same ones. The seed is checked against a known hash, the stream against
// libsodium's own generator, and the first numbers against fixed text. Hex turns the seed into
// lower-case digits, two a byte, for the first of these.
std::string Hex(const unsigned char* bytes, size_t size) {
  std::string hex;
  std::array<char, 3> two{};
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(two.data(), two.size(), "%02x", bytes[i]);
    hex += two.data();
  }
  return hex;
}

TEST(LeagueDeals, TheSeedIsTheKeyedHashOfTheNameAndTheMonth) {
  // BLAKE2b-256 keyed with 00..1f of "Tandral Cup\r\n03-2024", as Python's hashlib makes it.
  const std::array<unsigned char, 32> seed = DealSeed(Key(kLeagueKey), "Tandral Cup", {2024, 3});
  EXPECT_EQ(Hex(seed.data(), seed.size()),
            "0dba9651b4630b826017680d9904421645a6767bf01bb4f076a38657e82b583e");
}

TEST(LeagueDeals, TheNumbersAreRandombytesBufDeterministicsStream) {
  const std::array<unsigned char, 32> seed = DealSeed(Key(kLeagueKey), "Tandral Cup", {2024, 3});
  // Two months of five hands a day and a little more, past many of the stream's blocks.
  const size_t count = 52 * 31 * 5 * 2 + 3;
  std::vector<unsigned char> stream(count * 8);
  randombytes_buf_deterministic(stream.data(), stream.size(), seed.data());
  DealSource source(Key(kLeagueKey), "Tandral Cup", {2024, 3});
  for (size_t k = 0; k < count; ++k) {
    std::uint64_t x = 0;
    // The lowest byte comes first. Shifting the bytes in gives the same number on a host of either
    // byte order.
    for (size_t i = 0; i < 8; ++i) x |= static_cast<std::uint64_t>(stream[8 * k + i]) << (8 * i);
    const double u = source.NextUniform();
    // The top 53 bits are divided by 2 to the 53rd. A double holds that exactly, so the comparison
    // needs no tolerance, and the largest result stays just below 1.
    ASSERT_EQ(u, static_cast<double>(x >> 11) / 9007199254740992.0) << "number " << k;
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(LeagueDeals, AFixedVector) {
  DealSource source(Key(kLeagueKey), "Tandral Cup", {2024, 3});
  std::array<char, 64> text{};
  std::string first;
  for (int k = 0; k < 3; ++k) {
    // %a writes a double in hexadecimal without rounding, so equal text means equal bits.
    std::snprintf(text.data(), text.size(), "%a ", source.NextUniform());
    first += text.data();
  }
  EXPECT_EQ(first, "0x1.6c96887fdde4p-2 0x1.ecf0f599a5e36p-1 0x1.53c494d6e7616p-1 ");
}

TEST(LeagueDeals, EachLeagueAndMonthHasItsOwnDeals) {
  const auto firstOf = [](const std::string& key, const char* name, Month month) {
    // A new source for each call, so it is always the first number that is compared.
    DealSource source(Key(key), name, month);
    return source.NextUniform();
  };
  const double base = firstOf(kLeagueKey, "Tandral Cup", {2024, 3});
  EXPECT_EQ(firstOf(kLeagueKey, "Tandral Cup", {2024, 3}), base) << "the same everywhere";
  EXPECT_NE(firstOf(kLeagueKey, "Tandral Cup", {2024, 4}), base);
  EXPECT_NE(firstOf(kLeagueKey, "Tandral Cup", {2025, 3}), base);
  EXPECT_NE(firstOf(kLeagueKey, "Tandral Cup II", {2024, 3}), base);
  EXPECT_NE(firstOf(league_test::kKey101, "Tandral Cup", {2024, 3}), base);
}

}  // namespace
