// Keys, tags and short codes, on libsodium.

#include "league/keys.h"

#include <sodium.h>

#include <stdexcept>

// Reads keys from hex and makes tags and short codes with libsodium. The functions that call it
// for this run StartSodium first, so callers need no set-up order of their own. TagHex writes a
// tag as lower-case hex and TagVerifies accepts just that spelling. ShortCode hashes a text and
// leaves the digits to Base36Four. Key bytes are wiped with sodium_memzero, which the compiler may
// not drop as it may a memset before the memory goes.
SecretKey::~SecretKey() {
  sodium_memzero(bytes_.data(), bytes_.size());
}

void StartSodium() {
  // sodium_init gives 1 when libsodium is already running, so only a negative result is a failure
  // and repeated calls cost little.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

bool SameKey(const SecretKey& a, const SecretKey& b) {
  StartSodium();
  return sodium_memcmp(a.Data(), b.Data(), SecretKey::kBytes) == 0;
}

std::optional<SecretKey> ParseKeyHex(std::string_view hex) {
  StartSodium();
  if (hex.size() != 2 * SecretKey::kBytes) return std::nullopt;
  std::array<unsigned char, SecretKey::kBytes> bytes{};
  size_t length = 0;
  const int failed =
      sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr);
  if (failed != 0 || length != bytes.size()) {
    sodium_memzero(bytes.data(), bytes.size());
    return std::nullopt;
  }
  SecretKey key(bytes);
  // The key holds its own copy by now, so the local bytes must be wiped here as on the failure
  // path.
  sodium_memzero(bytes.data(), bytes.size());
  return key;
}

std::string TagHex(std::string_view text, const SecretKey& key) {
  StartSodium();
  std::array<unsigned char, crypto_auth_BYTES> tag{};
  crypto_auth(tag.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
              key.Data());
  // sodium_bin2hex ends its output with a zero byte: 65 characters for a 32-byte tag, cut to 64
  // below.
  std::string hex(2 * tag.size() + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), tag.data(), tag.size());
  hex.pop_back();
  return hex;
}

bool TagVerifies(std::string_view text, std::string_view tagHex, const SecretKey& key) {
  StartSodium();
  std::array<unsigned char, crypto_auth_BYTES> tag{};
  size_t length = 0;
  if (tagHex.size() != 2 * tag.size()) return false;
  // sodium_hex2bin would also take upper case; this keeps one spelling for each tag.
  for (const char ch : tagHex) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  if (sodium_hex2bin(tag.data(), tag.size(), tagHex.data(), tagHex.size(), nullptr, &length,
                     nullptr) != 0 ||
      length != tag.size()) {
    return false;
  }
  return crypto_auth_verify(tag.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            text.size(), key.Data()) == 0;
}

std::string Base36Four(std::uint64_t number) {
  static constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string code(4, '0');
  // Fills from the right, so leading zeros stay: 37 gives "0011", and 1679616 (36 to the fourth)
  // wraps to "0000".
  for (size_t i = 4; i-- > 0;) {
    code[i] = kDigits[number % 36];
    number /= 36;
  }
  return code;
}

std::string ShortCode(std::string_view text) {
  StartSodium();
  std::array<unsigned char, crypto_generichash_BYTES> hash{};
  crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size(), nullptr, 0);
  const std::uint64_t number =
      static_cast<std::uint64_t>(hash[0]) | (static_cast<std::uint64_t>(hash[1]) << 8U) |
      (static_cast<std::uint64_t>(hash[2]) << 16U) | (static_cast<std::uint64_t>(hash[3]) << 24U);
  return Base36Four(number);
}
