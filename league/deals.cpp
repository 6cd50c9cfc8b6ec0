// The deal source: a keyed hash seeds libsodium's deterministic stream.

#include "league/deals.h"

#include <sodium.h>

#include <string>

namespace {

// Exactly the 12 bytes of the nonce, with no closing zero. Every board must use the same ones, or
// its deals differ.
const std::array<unsigned char, crypto_stream_chacha20_ietf_NONCEBYTES> kNonce = {
    'L', 'i', 'b', 's', 'o', 'd', 'i', 'u', 'm', 'D', 'R', 'G'};

}  // namespace

std::array<unsigned char, 32> DealSeed(const SecretKey& leagueKey, std::string_view league,
                                       const Month& month) {
  StartSodium();
  const std::string message = std::string(league) + "\r\n" + MonthText(month);
  std::array<unsigned char, 32> seed{};
  crypto_generichash(seed.data(), seed.size(),
                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                     leagueKey.Data(), SecretKey::kBytes);
  return seed;
}

DealSource::DealSource(const SecretKey& leagueKey, std::string_view league, const Month& month)
    : seed_(DealSeed(leagueKey, league, month)) {}

DealSource::~DealSource() {
  sodium_memzero(seed_.data(), seed_.size());
  sodium_memzero(block_.data(), block_.size());
}

void DealSource::NextBlock() {
  // The call XORs the stream into the block, so only a zeroed block comes out as the stream
  // itself.
  block_.fill(0);
  crypto_stream_chacha20_ietf_xor_ic(block_.data(), block_.data(), block_.size(), kNonce.data(),
                                     counter_++, seed_.data());
  used_ = 0;
}

double DealSource::NextUniform() {
  // used_ starts at the block's size, so the first call makes block 0. Eight divides 64, so no
  // number straddles two blocks.
  if (used_ == block_.size()) NextBlock();
  std::uint64_t x = 0;
  // Built by shifts, so the result is the same whatever the machine's byte order.
  for (size_t i = 0; i < 8; ++i) x |= static_cast<std::uint64_t>(block_[used_ + i]) << (8 * i);
  used_ += 8;
  // 53 bits fit a double exactly, so nothing rounds up to 1.
  return static_cast<double>(x >> 11U) * 0x1.0p-53;
}
