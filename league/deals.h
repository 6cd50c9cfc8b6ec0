// The league's deals: every member shuffles the month's deal set from the same numbers, so
// every member writes the same deal files on its own, whenever its month starts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "league/config.h"
#include "league/month.h"
#include "league/signing.h"
#include "monthfiles/deal_files.h"

// The uniform numbers of one month's shuffle, in their order:
//   seed  = crypto_generichash (BLAKE2b), 32 bytes, keyed with the league key, of the league's
//           name, CR LF, and the month as MM-YYYY ("Tandral Cup\r\n03-2024");
//   bytes = the stream of randombytes_buf_deterministic(seed): ChaCha20 (IETF, 96-bit nonce
//           "LibsodiumDRG", block counter from 0) keyed with the seed, made 64 bytes at a time;
//   the k-th number (from 0) is bytes 8k..8k+7 read as an unsigned little-endian 64-bit x,
//           whose top 53 bits give (x >> 11) * 2^-53, in [0, 1).
// The shuffle takes them in its order (52 per deal, the deck carried over), so deal n depends
// only on the key, the name, the month and the deals before it.
class DealSource {
 public:
  DealSource(const SecretKey& leagueKey, std::string_view league, const Month& month);
  DealSource(const DealSource&) = delete;
  DealSource& operator=(const DealSource&) = delete;
  ~DealSource();
  double NextUniform();

 private:
  void NextBlock();
  std::array<unsigned char, 32> seed_{};
  std::array<unsigned char, 64> block_{};
  std::uint32_t counter_ = 0;
  size_t used_ = sizeof block_;
};

// The seed above, for the test of the stream.
std::array<unsigned char, 32> DealSeed(const SecretKey& leagueKey, std::string_view league,
                                       const Month& month);

// The league's numbers of that month as the deal files' shuffle draws them.
UniformSource LeagueDealSource(const LeagueConfig& config, const Month& month);
